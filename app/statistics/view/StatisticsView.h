#pragma once

#include "foundation/core/Date.h"
#include "persistence/WorklogSnapshot.h"
#include "statistics/export/StatisticsExportSnapshot.h"
#include "statistics/model/AppSection.h"
#include "statistics/view/StatisticsScreen.h"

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
class StatisticsSavedNotice;
struct WorklogReference;
struct StatisticsResult;
class WorklogStore;

// The one screen behind the statistics, projects, tags, people and reports sections: a header
// with period and comparison, the blocks of the section for the controller's current result,
// and a status line. It never calculates: it hands snapshots of the store to the controller.
// It stays built while the timeline shows, and then asks for nothing.
class StatisticsView final : public QWidget, public StatisticsScreen {
    Q_OBJECT
public:
    static inline const QString tabKey = QStringLiteral("KavelWorklog.statisticsTab.v1");

    // Takes the controller over. `defaults` keeps the chosen tab; null: the tab is not kept.
    StatisticsView(WorklogStore& store, Date now, StatisticsController* controller, Defaults* defaults,
                   QWidget* parent = nullptr);
    ~StatisticsView() override;

    StatisticsController& controller() const override { return *m_controller; }
    Date now() const override { return m_now; }
    // A new minute asks for a new result.
    void setNow(Date now);

    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab) override;
    std::size_t page() const override { return m_page; }
    void setPage(std::size_t page) override;
    bool weeklyBars() const override { return m_weeklyBars; }
    void setWeeklyBars(bool weekly) override;
    const std::optional<Date>& selectedDay() const override { return m_selectedDay; }
    void setSelectedDay(std::optional<Date> day) override { m_selectedDay = day; }
    const std::optional<int>& heatmapYear() const override { return m_heatmapYear; }
    void setHeatmapYear(int year) override;
    const QString& sort() const override { return m_sort; }
    void setSort(const QString& sort) override;
    bool notes() const override { return m_notes; }
    void setNotes(bool on) override;
    bool netColumn() const override { return m_netColumn; }
    void setNetColumn(bool on) override;

    StatisticsTheme::ChartColor color(const QString& id) const override;
    QString allocationName(const QString& id) const override;
    void selectAllocation(const QString& id) override;

    // Asks the controller for a result of the store as it stands; nothing outside the five
    // statistics sections.
    void refresh();

    // The sheets; tests replace them so that nothing modal opens.
    using ExportPresenter = std::function<void(const StatisticsExportSnapshot&)>;
    void setExportPresenter(ExportPresenter presenter) { m_presentExport = std::move(presenter); }
    void requestExport() override;

    void showSaveView(QWidget* anchor) override;
    bool saveViewShown() const;
    SaveViewPopover* saveViewPopover() const { return m_saveView; }

    // `tagSetup` holds the role of the tag setup sheet until it closes.
    void presentTagSetup(StatisticsTagSetup role) override;
    const std::optional<StatisticsTagSetup>& tagSetup() const { return m_tagSetup; }

    const std::set<QString>& expandedReferenceIDs() const override { return m_expandedReferenceIDs; }
    void toggleExpanded(const QString& referenceID) override;

    // Asks for a reference's new name (the field starts with its name as written); none:
    // cancelled. The program sets the modal dialog; without one nothing is renamed.
    using RenamePresenter = std::function<std::optional<QString>(const WorklogReference& reference, QWidget* parent)>;
    void setRenamePresenter(RenamePresenter presenter) { m_presentRename = std::move(presenter); }
    bool hasRenamePresenter() const { return bool(m_presentRename); }
    void renameReference(const WorklogReference& reference) override;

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
    // Where the last export went, over the bottom of the screen.
    StatisticsSavedNotice* m_savedNotice = nullptr;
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
