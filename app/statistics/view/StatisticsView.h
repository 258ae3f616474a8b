#pragma once

#include "foundation/core/Date.h"
#include "persistence/WorklogSnapshot.h"
#include "statistics/export/StatisticsExportSnapshot.h"
#include "statistics/model/AppSection.h"
#include "statistics/view/StatisticsTagSetup.h"
#include "statistics/view/StatisticsTheme.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QScrollArea;
class QVBoxLayout;

namespace kavel {

class Defaults;
class FileChooser;
class SaveViewPopover;
class StatisticsController;
class StatisticsFilters;
struct WorklogReference;
struct StatisticsResult;
class WorklogStore;

// The one screen behind the statistics, projects, tags, people and reports sections: a header
// with period and comparison, the blocks of the section for the controller's current result,
// and a status line. It never calculates: it hands snapshots of the store to the controller.
// It stays built while the timeline shows, and then asks for nothing.
class StatisticsView final : public QWidget {
    Q_OBJECT
public:
    static inline const QString tabKey = QStringLiteral("KavelWorklog.statisticsTab.v1");
    static inline const QString overviewTab = QStringLiteral("Overview");
    static inline const QString timeTab = QStringLiteral("Time");
    static inline const QString entriesTab = QStringLiteral("Entries");
    static constexpr std::size_t pageSize = 30;
    // The entries table's orders, in menu order; each is also its menu text's catalogue key.
    static inline const QString newestFirst = QStringLiteral("Newest first");
    static inline const QString oldestFirst = QStringLiteral("Oldest first");
    static inline const QString longestFirst = QStringLiteral("Longest first");
    static inline const QString byActivity = QStringLiteral("Activity");

    // Takes the controller over. `defaults` keeps the chosen tab; null: the tab is not kept.
    StatisticsView(WorklogStore& store, Date now, StatisticsController* controller, Defaults* defaults,
                   QWidget* parent = nullptr);
    ~StatisticsView() override;

    StatisticsController& controller() const { return *m_controller; }
    Date now() const { return m_now; }
    // A new minute asks for a new result.
    void setNow(Date now);

    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);
    std::size_t page() const { return m_page; }
    void setPage(std::size_t page);
    bool weeklyBars() const { return m_weeklyBars; }
    void setWeeklyBars(bool weekly);
    const std::optional<Date>& selectedDay() const { return m_selectedDay; }
    // Kept for the next result; the work chart repaints itself, nothing else is built again.
    void setSelectedDay(std::optional<Date> day) { m_selectedDay = day; }
    const std::optional<int>& heatmapYear() const { return m_heatmapYear; }
    void setHeatmapYear(int year);
    const QString& sort() const { return m_sort; }
    void setSort(const QString& sort);
    bool notes() const { return m_notes; }
    void setNotes(bool on);
    bool netColumn() const { return m_netColumn; }
    void setNetColumn(bool on);

    // One allocation or reference id has one colour and one name on the whole screen.
    StatisticsTheme::ChartColor color(const QString& id) const;
    QString allocationName(const QString& id) const;
    // The entries of one allocation: the filter, the tab "Entries", then the statistics section
    // (which the store may refuse; filter and tab stay).
    void selectAllocation(const QString& id);

    // Asks the controller for a result of the store as it stands; nothing outside the five
    // statistics sections.
    void refresh();

    // The sheets; tests replace them so that nothing modal opens.
    using ExportPresenter = std::function<void(const StatisticsExportSnapshot&)>;
    void setExportPresenter(ExportPresenter presenter) { m_presentExport = std::move(presenter); }
    void requestExport();

    // The save-view popover below `anchor`, its name field empty.
    void showSaveView(QWidget* anchor);
    bool saveViewShown() const;
    SaveViewPopover* saveViewPopover() const { return m_saveView; }

    // The tag setup sheet for a role: a new sheet each time, offering the "#" references of the
    // current result; `tagSetup` holds the role until it closes.
    void presentTagSetup(StatisticsTagSetup role);
    const std::optional<StatisticsTagSetup>& tagSetup() const { return m_tagSetup; }

    // The reference rows that show their roles and actions; kept while rows come and go.
    const std::set<QString>& expandedReferenceIDs() const { return m_expandedReferenceIDs; }
    void toggleExpanded(const QString& referenceID);

    // Asks for a reference's new name (the field starts with its name as written); none:
    // cancelled. The program sets the modal dialog; without one nothing is renamed.
    using RenamePresenter = std::function<std::optional<QString>(const WorklogReference& reference, QWidget* parent)>;
    void setRenamePresenter(RenamePresenter presenter) { m_presentRename = std::move(presenter); }
    bool hasRenamePresenter() const { return bool(m_presentRename); }
    void renameReference(const WorklogReference& reference);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a render builds again: everything, or only what follows the calculation's state (the
    // header, the help, the status line) around the section already shown for the same result.
    enum class Render { status, all };
    void storeChanged(int property);
    void render(Render scope = Render::all);
    QWidget* buildHeader();
    QWidget* buildTabs();
    QWidget* buildStatusLine(const StatisticsResult& result);
    QWidget* buildSection(const StatisticsResult& result, double width);
    bool shown() const;

    WorklogStore& m_store;
    Date m_now;
    StatisticsController* m_controller;
    Defaults* m_defaults;
    QString m_tab = overviewTab;
    bool m_weeklyBars = false;
    std::optional<Date> m_selectedDay;
    std::optional<int> m_heatmapYear;
    QString m_sort = newestFirst;
    bool m_notes = false;
    bool m_netColumn = false;
    std::size_t m_page = 0;
    std::optional<WorklogSnapshot> m_requested;
    ExportPresenter m_presentExport;
    // The render asked for since the last one; none: none is queued.
    std::optional<Render> m_queuedRender;
    std::unique_ptr<FileChooser> m_chooser;
    SaveViewPopover* m_saveView = nullptr;
    std::optional<StatisticsTagSetup> m_tagSetup;
    std::set<QString> m_expandedReferenceIDs;
    RenamePresenter m_presentRename;
    StatisticsFilters* m_filters = nullptr;
    // A render waits while one of the screen's menus or popovers is open, so it stays open.
    bool m_waitingForPopup = false;

    // The section shown and the result it shows, kept alive while the section is.
    QWidget* m_section = nullptr;
    std::shared_ptr<const StatisticsResult> m_sectionResult;

    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_blocks;
};

} // namespace kavel
