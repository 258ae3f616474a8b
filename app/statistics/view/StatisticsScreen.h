#pragma once

#include "foundation/core/Date.h"
#include "statistics/view/StatisticsTagSetup.h"
#include "statistics/view/StatisticsTheme.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <set>

class QWidget;

namespace kavel {

class StatisticsController;
struct WorklogReference;

// The statistics screen as its blocks see it: the view state they show and change, one colour and
// name per id, and the sheets they open. A block only asks; the screen decides what to build
// again (a new tab, page or order: the whole section; a selected day: nothing).
class StatisticsScreen {
public:
    static inline const QString overviewTab = QStringLiteral("Overview");
    static inline const QString timeTab = QStringLiteral("Time");
    static inline const QString entriesTab = QStringLiteral("Entries");
    static constexpr std::size_t pageSize = 30;
    // The entries table's orders, in menu order; each is also its menu text's catalogue key.
    static inline const QString newestFirst = QStringLiteral("Newest first");
    static inline const QString oldestFirst = QStringLiteral("Oldest first");
    static inline const QString longestFirst = QStringLiteral("Longest first");
    static inline const QString byActivity = QStringLiteral("Activity");

    virtual ~StatisticsScreen() = default;

    // The latest result and whether a newer one is being calculated.
    virtual StatisticsController& controller() const = 0;
    virtual Date now() const = 0;

    virtual void setTab(const QString& tab) = 0;
    virtual std::size_t page() const = 0;
    virtual void setPage(std::size_t page) = 0;
    virtual bool weeklyBars() const = 0;
    virtual void setWeeklyBars(bool weekly) = 0;
    virtual const std::optional<Date>& selectedDay() const = 0;
    // Kept for the next result; the work chart repaints itself, nothing else is built again.
    virtual void setSelectedDay(std::optional<Date> day) = 0;
    virtual const std::optional<int>& heatmapYear() const = 0;
    virtual void setHeatmapYear(int year) = 0;
    virtual const QString& sort() const = 0;
    virtual void setSort(const QString& sort) = 0;
    virtual bool notes() const = 0;
    virtual void setNotes(bool on) = 0;
    virtual bool netColumn() const = 0;
    virtual void setNetColumn(bool on) = 0;

    // One allocation or reference id has one colour and one name on the whole screen.
    virtual StatisticsTheme::ChartColor color(const QString& id) const = 0;
    virtual QString allocationName(const QString& id) const = 0;
    // The entries of one allocation: the filter, the tab "Entries", then the statistics section
    // (which the store may refuse; filter and tab stay).
    virtual void selectAllocation(const QString& id) = 0;

    // The export sheet for the latest result; nothing while there is none or it is being
    // calculated again.
    virtual void requestExport() = 0;
    // The save-view popover below `anchor`, its name field empty.
    virtual void showSaveView(QWidget* anchor) = 0;
    // The tag setup sheet for a role: a new sheet each time, offering the "#" references of the
    // latest result.
    virtual void presentTagSetup(StatisticsTagSetup role) = 0;

    // The reference rows that show their roles and actions; kept while rows come and go.
    virtual const std::set<QString>& expandedReferenceIDs() const = 0;
    virtual void toggleExpanded(const QString& referenceID) = 0;
    // Asks for a reference's new name and has the store rename it; nothing when cancelled.
    virtual void renameReference(const WorklogReference& reference) = 0;
};

} // namespace kavel
