#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsCard.h"
#include "ui/controls/AdaptiveGrid.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

QWidget* buildDetailNumber(const QString& title, std::int64_t minutes, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* caption = new ToneLabel(title, cell);
    caption->setObjectName(QStringLiteral("detailTitle"));
    caption->setTextFont(systemFont(10));
    caption->setTone(Palette::muted);
    caption->setElides(true);
    auto* value = new ToneLabel(TimelineLogic::durationLabel(minutes), cell);
    value->setObjectName(QStringLiteral("detailValue"));
    value->setTextFont(systemFont(15));
    value->setTone(Palette::ink);
    column->addWidget(caption);
    column->addWidget(value);
    cell->setAccessibleName(title + u": " + value->text());
    return cell;
}

std::vector<std::pair<QString, std::int64_t>> timeDetailFigures(const StatisticsResult& result)
{
    const TimeSummary& summary = result.summary;
    const QString mode = title(result.query.mode);
    return {
        {l10n(u"Worked so far"), summary.worked},
        {l10n(u"Full recorded duration"), summary.recorded},
        {l10n(u"Breaks · ") + mode, summary.paused},
        {l10n(u"Planned duration"), summary.planned},
        {l10n(u"Unreviewed calendar time"), result.calendarMinutes},
        {l10n(u"Parallel minutes · ") + mode, summary.parallel},
        {l10n(u"Work / break conflicts"), summary.pauseConflict},
        {l10n(u"Open scheduled time · whole period"),
         std::max<std::int64_t>(result.expectedMinutes - result.coveredMinutes, 0)},
    };
}

QWidget* buildTimeDetails(const BlockContext& context, QWidget* parent)
{
    auto* card = new StatisticsCard(l10n(u"Time details"), l10n(u"Planned and calendar copies count separately"), parent);
    card->setObjectName(QStringLiteral("statisticsTimeDetails"));
    auto* grid = new AdaptiveGrid({200, 0, 8, 16, true}, card);
    grid->setObjectName(QStringLiteral("statisticsTimeDetailsGrid"));
    for (const auto& [caption, minutes] : timeDetailFigures(context.result))
        grid->addCell(buildDetailNumber(caption, minutes, grid));
    card->content()->addWidget(grid);
    const auto note = [card](const QString& text, const QString& name) {
        QLabel* label = wrappedTokenLabel(card, 10, QFont::Normal, Palette::muted, name);
        label->setText(text);
        card->content()->addWidget(label);
    };
    note(l10n(u"%@ elapsed entries still need review. Calendar values use local copies only.",
              {QString::number(context.result.summary.unreviewed)}),
         QStringLiteral("statisticsUnreviewedNote"));
    note(l10n(u"Parallel minutes are already included once. Recording coverage describes elapsed scheduled time; "
              u"it does not replace reviewing entries."),
         QStringLiteral("statisticsParallelNote"));
    return card;
}

} // namespace kavel
