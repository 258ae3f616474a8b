/*
 * Builds the work over time card: a heading with the total, a line saying how time is counted
 * beside a Day and Week switch, then the chart, its legend and, for a total of zero, a note. The
 * widgets are filled once from the block's context, and nothing here updates them afterwards.
 * Clicks are handed on to the screen, for the grouping as for an allocation. The handlers keep a
 * reference to that screen, so it must outlive the card.
 */
#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/WorkChart.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {

ToneLabel* caption(const QString& text, double size, QWidget* parent)
{
    auto* label = new ToneLabel(text, parent);
    label->setTextFont(systemFont(size));
    label->setTone(Palette::muted);
    return label;
}

// The legend's mark of the previous period: a short dashed line.
class DashSample final : public QWidget {
public:
    explicit DashSample(QWidget* parent) : QWidget(parent) { setFixedSize(14, 8); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(Palette::muted.resolve(*this), 1, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths. At a width of 1 the dashes cover 0 to 3, 5 to 8 and 10
        // to 13, so the 14 points hold three whole ones.
        pen.setDashPattern({3, 2});
        p.setPen(pen);
        // At 4.5 a line of width 1 fills the row from 4 to 5 instead of straddling two rows.
        p.drawLine(QPointF(0, 4.5), QPointF(14, 4.5));
    }
};

QWidget* legend(const BlockContext& context, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("statisticsWorkLegend"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const std::vector<StatisticsAllocation>& allocations = context.result.allocations;
    StatisticsScreen& view = context.view;
    // At most four entries, in the order of the result; a shorter list simply ends sooner.
    for (std::size_t i = 0; i < allocations.size() && i < 4; ++i) {
        const QString id = allocations[i].id;
        auto* entry = new StatisticsRowButton(row);
        entry->setObjectName(QStringLiteral("statisticsLegend-") + id);
        entry->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        entry->setAccessibleName(view.allocationName(id));
        auto* line = new QHBoxLayout(entry);
        line->setContentsMargins(2, 1, 2, 1);
        line->setSpacing(4);
        line->addWidget(new StatisticsDot(view.color(id), 6, entry));
        ToneLabel* name = caption(view.allocationName(id), 10, entry);
        // Mouse events pass through the name to the row button beneath it, so that clicking the
        // text counts as clicking the entry.
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(name);
        // The id is copied into the handler because the loop's own is gone by the time of a click.
        QObject::connect(entry, &QAbstractButton::clicked, entry, [&view, id] { view.selectAllocation(id); });
        layout->addWidget(entry);
    }
    // Counts what the four entries leave out: 5 allocations give +1, 7 give +3, and 4 give no mark
    // at all.
    if (allocations.size() >= 5) {
        ToneLabel* more = caption(l10n(u"+%@", {QString::number(allocations.size() - 4)}), 10, row);
        more->setObjectName(QStringLiteral("statisticsLegendMore"));
        layout->addWidget(more);
    }
    if (context.result.comparisonRange) {
        auto* previous = new QWidget(row);
        previous->setObjectName(QStringLiteral("statisticsLegendPrevious"));
        auto* line = new QHBoxLayout(previous);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(new DashSample(previous));
        line->addWidget(caption(l10n(u"Previous period"), 10, previous));
        layout->addWidget(previous);
    }
    // The stretch takes the spare width, which keeps the entries together at the leading edge.
    layout->addStretch(1);
    return row;
}

} // namespace

QWidget* buildWorkChart(const BlockContext& context, QWidget* parent)
{
    const StatisticsResult& result = context.result;
    StatisticsScreen& view = context.view;
    auto* card = new StatisticsCard(l10n(u"Work over time"), TimelineLogic::durationLabel(result.minutes), parent);
    card->setObjectName(QStringLiteral("statisticsWorkCard"));
    QVBoxLayout* content = card->content();

    auto* header = new QHBoxLayout;
    header->addWidget(caption(result.query.mode == StatisticsTimeMode::worked
                                  ? l10n(u"Confirmed work, after breaks")
                                  : l10n(u"Full confirmed intervals, after breaks"),
                              10, card));
    header->addStretch(1);
    auto* grouping = new QWidget(card);
    grouping->setObjectName(QStringLiteral("statisticsGrouping"));
    grouping->setAccessibleName(l10n(u"Group by"));
    auto* segments = new QHBoxLayout(grouping);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(2);
    // 62 days still leave the choice; from 63 on the switch shows Week and is disabled. The
    // screen's own setting is not changed by this, so it counts again once the period is shorter.
    const bool forced = result.days.size() > 62;
    for (const bool weekly : {false, true}) {
        auto* button = new StatisticsButton(StatisticsButton::Look::segment, weekly ? l10n(u"Week") : l10n(u"Day"),
                                            {}, grouping);
        button->setObjectName(weekly ? QStringLiteral("statisticsGroupWeek") : QStringLiteral("statisticsGroupDay"));
        // The two conditions are exact opposites, so one segment is selected and never both.
        button->setSelected(weekly ? (view.weeklyBars() || forced) : (!view.weeklyBars() && !forced));
        QObject::connect(button, &QAbstractButton::clicked, button, [&view, weekly] { view.setWeeklyBars(weekly); });
        segments->addWidget(button);
    }
    grouping->setEnabled(!forced);
    header->addWidget(grouping);
    content->addLayout(header);

    content->addWidget(new WorkChart(view, context.store, result, card));
    content->addWidget(legend(context, card));
    // The chart and the legend stay at zero minutes; the note only joins them below.
    if (result.minutes == 0) {
        ToneLabel* note = caption(l10n(u"No confirmed time for these filters."), 11, card);
        note->setObjectName(QStringLiteral("statisticsWorkEmpty"));
        content->addWidget(note);
    }
    return card;
}

} // namespace kavel
