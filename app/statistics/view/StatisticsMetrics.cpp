#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/MetricCard.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStore.h"

#include <QHBoxLayout>

#include <cmath>

namespace kavel {

std::vector<MetricCard::Figure> metricFigures(const StatisticsResult& result, bool meetingTagsChosen)
{
    const auto duration = [](std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); };
    std::vector<std::int64_t> trend;
    trend.reserve(result.days.size());
    for (const StatisticsDay& day : result.days)
        trend.push_back(day.minutes);
    std::vector<MetricCard::Figure> figures;
    figures.push_back({title(result.query.mode), duration(result.minutes), StatisticsTexts::change(result),
                       QStringLiteral("clock"), QStringLiteral("statisticsWorked"), std::move(trend), std::nullopt});
    figures.push_back({l10n(u"Daily average"), duration(result.average()),
                       l10n(u"Per active day · %@ days", {QString::number(result.activeDays)}), QStringLiteral("sun.max"),
                       QStringLiteral("statisticsAverage"), {}, std::nullopt});
    if (meetingTagsChosen)
        figures.push_back({l10n(u"Meeting time"), duration(result.meetingMinutes), l10n(u"From your chosen tags"),
                           QStringLiteral("person.2"), QStringLiteral("statisticsMeetings"), {}, std::nullopt});
    else
        figures.push_back({l10n(u"Meeting time"), QStringLiteral("\u2014"), l10n(u"Choose meeting tags"),
                           QStringLiteral("person.2"), QStringLiteral("statisticsMeetings"), {}, std::nullopt});
    figures.push_back({l10n(u"Active projects"), QString::number(result.projects.size()), l10n(u"With linked time"),
                       QStringLiteral("folder"), QStringLiteral("statisticsProjects"), {}, std::nullopt});
    const bool expected = result.expectedMinutes != 0;
    const double share = expected ? double(result.coveredMinutes) / double(result.expectedMinutes) : 0;
    figures.push_back({l10n(u"Recording coverage"),
                       expected ? QString::number(std::lround(share * 100)) + u'%' : QStringLiteral("\u2014"),
                       l10n(u"Whole period · ") +
                           duration(std::max<std::int64_t>(result.expectedMinutes - result.coveredMinutes, 0)) +
                           l10n(u" open"),
                       QStringLiteral("checkmark.circle"), QStringLiteral("statisticsCoverage"), {},
                       expected ? std::optional<double>(share) : std::nullopt});
    return figures;
}

QWidget* buildMetrics(const BlockContext& context, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("statisticsMetrics"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (MetricCard::Figure& figure :
         metricFigures(context.result, !context.store.statisticsConfiguration().meetingTagIDs.empty()))
        layout->addWidget(new MetricCard(std::move(figure), row), 1);
    return row;
}

} // namespace kavel
