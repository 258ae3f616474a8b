#pragma once

#include "statistics/view/MetricCard.h"

#include <QString>

#include <vector>

class QWidget;

namespace kavel {

class StatisticsView;
struct StatisticsResult;
class WorklogStore;

// What every block of the statistics screen is built from: the screen (its view state), the
// store (its query and configuration) and the result shown.
struct BlockContext {
    StatisticsView& view;
    WorklogStore& store;
    const StatisticsResult& result;
};

// The period and comparison menus, the save-view button and the export button.
QWidget* buildHeaderActions(StatisticsView& view, WorklogStore& store, QWidget* parent);
// The warning that saved references of the query no longer exist.
QWidget* buildMissingBanner(QWidget* parent);
// The five key figures of a result; the meeting figure asks for tags while none are chosen.
std::vector<MetricCard::Figure> metricFigures(const StatisticsResult& result, bool meetingTagsChosen);
// The row of five key figures.
QWidget* buildMetrics(const BlockContext& context, QWidget* parent);

} // namespace kavel
