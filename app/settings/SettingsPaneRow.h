#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavel {

struct SettingsServices;
struct SettingsViewState;
class WorklogStore;

// The panes of the Settings window, in the order of its sidebar.
enum class SettingsPane { general, appearance, workTime, capture, dictation, ai, references, calendar, menuBar, data };

// The case name ("workTime").
QString toText(SettingsPane pane);

// What a pane's view is built from.
struct SettingsContext {
    WorklogStore& store;
    const SettingsServices& services;
    SettingsViewState& state;
};

// Builds a pane's (or a tab's) view into `parent`.
using SettingsViewFactory = std::function<QWidget*(const SettingsContext&, QWidget* parent)>;

// One tab of a tabbed pane.
struct SettingsTab {
    const char16_t* titleKey = nullptr;
    // Also the object name of the tab's button.
    QString identifier;
    // None: the tab shows an empty area.
    SettingsViewFactory view;
};

// One pane of the sidebar and what it shows.
struct SettingsPaneRow {
    SettingsPane pane = SettingsPane::general;
    const char16_t* titleKey = nullptr;
    QString symbol;
    // Also the object name of the sidebar row.
    QString identifier;
    // None, or two: the first for false, the second for true of `selection`.
    std::vector<SettingsTab> tabs;
    bool SettingsViewState::*selection = nullptr;
    // The view of a pane without tabs; none: the pane stays empty.
    SettingsViewFactory view;
    // The frame puts the view of a pane without tabs into a scroll area of its own; a tab's view
    // always stands in one.
    bool scrolls = true;
};

// The panes of the window, in sidebar order (defined in SettingsPanes.cpp).
const std::vector<SettingsPaneRow>& settingsPanes();

// The row of a pane in `rows`; null when the table has none.
const SettingsPaneRow* rowOf(const std::vector<SettingsPaneRow>& rows, SettingsPane pane);

} // namespace kavel
