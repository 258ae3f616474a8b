#pragma once

#include "settings/SettingsPaneRow.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsViewState.h"
#include "store/WorklogStoreProperty.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QVBoxLayout;

namespace kavel {

class WorklogStore;
class PlainButton;
class SectionTabs;

// The content of the Settings window, 800 x 600: the sidebar of panes on the left and the
// selected pane on the right, over the application's store. It owns no data: every pane writes
// its service or the store at once; it holds only the view state. Other windows ask for a pane
// through the store's request flags, which it consumes when it appears and while it is shown.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 800;
    static constexpr int height = 600;
    static constexpr int sidebarWidth = 200;

    SettingsView(WorklogStore& store, SettingsServices services, QWidget* parent = nullptr);
    // With another table of panes (tests).
    SettingsView(WorklogStore& store, SettingsServices services, std::vector<SettingsPaneRow> rows,
                 QWidget* parent = nullptr);
    ~SettingsView() override;

    SettingsPane selectedPane() const { return m_selected; }
    // A change commits typed template titles and ends a shortcut recording first.
    void selectPane(SettingsPane pane);
    SettingsViewState& state() { return m_state; }
    // The selected pane's view (the tab's, in a tabbed pane); null while it has none.
    QWidget* paneView() const { return m_paneView; }

    // What happens when the view comes on screen and when it goes away (the window closes, or the
    // practice note takes its place). Each runs once per showing.
    void appear();
    void disappear();
    bool isShown() const { return m_shown; }

private:
    void buildSidebar(QWidget* sidebar);
    void applyTexts();
    void showPane();
    void showTab();
    void updateSidebar();
    void leavePane();
    void takeRequest(WorklogStoreProperty property);
    Date now() const;

    WorklogStore& m_store;
    SettingsServices m_services;
    std::vector<SettingsPaneRow> m_rows;
    SettingsViewState m_state;
    SettingsContext m_context;
    SettingsPane m_selected = SettingsPane::general;
    bool m_shown = false;
    std::map<SettingsPane, PlainButton*> m_sidebarRows;
    QWidget* m_paneArea = nullptr;
    QVBoxLayout* m_paneColumn = nullptr;
    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_tabBody;
    QPointer<SectionTabs> m_tabs;
    QPointer<QWidget> m_paneView;
};

} // namespace kavel
