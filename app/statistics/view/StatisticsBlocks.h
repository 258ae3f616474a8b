#pragma once

#include "statistics/model/AppSection.h"
#include "statistics/view/MetricCard.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class QWidget;

namespace kavel {

class StatisticsScreen;
struct StatisticsQuery;
struct StatisticsReferenceTotal;
struct StatisticsResult;
class WorklogStore;

// What every block of the statistics screen is built from: the screen (its view state), the
// store (its query and configuration) and the result shown.
struct BlockContext {
    StatisticsScreen& view;
    WorklogStore& store;
    const StatisticsResult& result;
};

// The period and comparison menus, the save-view button and the export button.
QWidget* buildHeaderActions(StatisticsScreen& view, WorklogStore& store, QWidget* parent);
// The warning that saved references of the query no longer exist.
QWidget* buildMissingBanner(QWidget* parent);
// The five key figures of a result; the meeting figure asks for tags while none are chosen.
std::vector<MetricCard::Figure> metricFigures(const StatisticsResult& result, bool meetingTagsChosen);
// The row of five key figures.
QWidget* buildMetrics(const BlockContext& context, QWidget* parent);

// Which help a result without entries gets: its filters hide them, its period holds none, or
// the log holds nothing yet.
enum class EmptyResultHelp { filtered, emptyPeriod, noEntries };
EmptyResultHelp emptyResultHelp(const StatisticsQuery& query, bool hasRecordedEntries);
// The card that says why no entries show, with the one button that shows some.
QWidget* buildEmptyResultHelp(const BlockContext& context, QWidget* parent);

// A caption over a duration, as the time details and the reports show their figures.
QWidget* buildDetailNumber(const QString& title, std::int64_t minutes, QWidget* parent);
// The eight figures of the time details, captions rendered, in their order.
std::vector<std::pair<QString, std::int64_t>> timeDetailFigures(const StatisticsResult& result);
// The card "Time details" of the tab "Time".
QWidget* buildTimeDetails(const BlockContext& context, QWidget* parent);

// One expandable row per reference of the projects, tags or people section, with its roles,
// colour, entries and renaming.
QWidget* buildReferenceDetails(const BlockContext& context, QWidget* parent);

// The card "Work over time": the bars by day or week, the previous period, the legend.
QWidget* buildWorkChart(const BlockContext& context, QWidget* parent);
// The card "Time by project": the allocation donut, its legend, the hint and the footer.
QWidget* buildProjectChart(const BlockContext& context, QWidget* parent);
// The card "Activity rhythm": a year of days as a grid, the active days, the best weekday.
QWidget* buildHeatmap(const BlockContext& context, QWidget* parent);
// A ranked card of tags (chips and bars) or people (avatars, time and entries).
QWidget* buildRankedReferences(const BlockContext& context, const QString& title,
                               const std::vector<StatisticsReferenceTotal>& values, AppSection kind, QWidget* parent);
// The tab "Overview": its charts and ranked cards in two rows, or three below 1050 pt.
QWidget* buildOverview(const BlockContext& context, double width, QWidget* parent);
// The entries behind the result, sorted, paged or (compact) its first four.
QWidget* buildEntries(const BlockContext& context, bool compact, double availableWidth, QWidget* parent);

// The reports section: the activity record and the statistics report with its export.
QWidget* buildReports(const BlockContext& context, QWidget* parent);
// A shown section's only part that follows the calculation rather than its result: the reports'
// export, which waits for the result being calculated.
void syncReportsExport(QWidget& section, bool calculating);

} // namespace kavel
