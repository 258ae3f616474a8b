#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/AllocationDonut.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {

ToneLabel* text(const QString& value, double size, PaletteColor tone, QWidget* parent)
{
    auto* label = new ToneLabel(value, parent);
    label->setTextFont(systemFont(size));
    label->setTone(tone);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* legendRow(StatisticsScreen& view, const StatisticsAllocation& allocation, std::int64_t maximum,
                   int nameWidth, int durationWidth, QWidget* parent)
{
    const QString id = allocation.id;
    auto* row = new StatisticsRowButton(parent);
    row->setObjectName(QStringLiteral("statisticsAllocation-") + id);
    row->setAccessibleName(view.allocationName(id) + u", " + TimelineLogic::durationLabel(allocation.minutes));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new StatisticsDot(view.color(id), 8, row));
    ToneLabel* name = text(view.allocationName(id), 10, Palette::ink, row);
    name->setElides(true);
    name->setFixedWidth(nameWidth);
    line->addWidget(name);
    auto* bar = new ReferenceBar(allocation.minutes, maximum, view.color(id), row);
    bar->setObjectName(QStringLiteral("statisticsAllocationBar"));
    line->addWidget(bar, 1);
    ToneLabel* duration = text(TimelineLogic::durationLabel(allocation.minutes), 10, Palette::ink, row);
    // As wide as the widest figure of the legend needs: the bar gives way, the figure is never cut.
    duration->setFixedWidth(durationWidth);
    duration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(duration);
    row->setFixedHeight(14);
    QObject::connect(row, &QAbstractButton::clicked, row, [&view, id] { view.selectAllocation(id); });
    return row;
}

} // namespace

QWidget* buildProjectChart(const BlockContext& context, QWidget* parent)
{
    const StatisticsResult& result = context.result;
    StatisticsScreen& view = context.view;
    WorklogStore& store = context.store;
    auto* card = new StatisticsCard(l10n(u"Time by project"), QString(), parent);
    card->setObjectName(QStringLiteral("statisticsProjectChart"));
    QVBoxLayout* content = card->content();
    content->addWidget(new AllocationDonut(view, result, card));

    auto* legend = new QVBoxLayout;
    legend->setSpacing(5);
    const std::int64_t maximum = result.allocations.empty() ? 1 : result.allocations.front().minutes;
    const std::size_t rows = std::min<std::size_t>(result.allocations.size(), 6);
    QStringList names;
    QStringList durations;
    for (std::size_t i = 0; i < rows; ++i) {
        names << view.allocationName(result.allocations[i].id);
        durations << TimelineLogic::durationLabel(result.allocations[i].minutes);
    }
    // The names take what the widest of them needs from 108 points up to 160, the bar giving
    // way, so that the fixed names ("Shared / ambiguous") show whole in every language; a
    // longer name of a project's own is elided there.
    const int nameWidth = std::min(StatisticsMarks::figureColumnWidth(names, systemFont(10), 108), 160);
    const int durationWidth = StatisticsMarks::figureColumnWidth(durations, systemFont(10), 65);
    for (std::size_t i = 0; i < rows; ++i)
        legend->addWidget(legendRow(view, result.allocations[i], maximum, nameWidth, durationWidth, card));
    content->addLayout(legend);

    if (storeStatistics(store).statisticsConfiguration().projectTagIDs.empty()) {
        auto* mark = new PlainButton(l10n(u"Mark tags as projects"), {}, card);
        mark->setObjectName(QStringLiteral("statisticsChooseProjectTags"));
        mark->setTextFont(systemFont(11));
        mark->setForeground(StatisticsTheme::accentText);
        mark->setLeading(true);
        QObject::connect(mark, &QAbstractButton::clicked, mark,
                         [&view] { view.presentTagSetup(StatisticsTagSetup::projects); });
        content->addWidget(mark, 0, Qt::AlignLeft);
        QLabel* hint = wrappedTokenLabel(card, 10, QFont::Normal, Palette::muted, QStringLiteral("statisticsProjectHint"));
        hint->setText(l10n(u"Choose which #tags represent projects to see their time here."));
        content->addWidget(hint);
    } else if (result.allocations.empty()) {
        QLabel* hint = wrappedTokenLabel(card, 10, QFont::Normal, Palette::muted, QStringLiteral("statisticsProjectHint"));
        hint->setText(l10n(u"No confirmed project time in this period."));
        content->addWidget(hint);
    }

    auto* footer = new QWidget(card);
    footer->setObjectName(QStringLiteral("statisticsProjectFooter"));
    footer->setToolTip(l10n(u"Shared / ambiguous includes overlapping or multiple assignments."));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    ToneLabel* once = text(l10n(u"Each minute allocated once"), 9, Palette::muted, footer);
    row->addWidget(once);
    row->addStretch(1);
    auto* projects = new PlainButton(l10n(u"Projects"), QStringLiteral("arrow.right"), footer);
    projects->setObjectName(QStringLiteral("statisticsOpenProjects"));
    projects->setTextFont(systemFont(9));
    projects->setForeground(Palette::muted);
    projects->setSymbolSide(9);
    projects->setSpacing(3);
    QObject::connect(projects, &QAbstractButton::clicked, storeContext(store),
                     [&store] { storeSections(store).navigateApp(AppSection::projects); });
    row->addWidget(projects);
    content->addWidget(footer);
    content->addStretch(1);
    return card;
}

} // namespace kavel
