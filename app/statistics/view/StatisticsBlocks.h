#pragma once

#include <QString>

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

} // namespace kavel
