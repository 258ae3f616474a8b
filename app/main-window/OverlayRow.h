#pragma once

#include "workflows/reports/AIReportHooks.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavel {

class ContentViewState;
class ReminderActions;
class WorklogStore;

// What an overlay's view is built from.
struct OverlayContext {
    WorklogStore& store;
    ContentViewState& state;
    ReminderActions* reminders = nullptr;
    // The guided introduction's view, which a folder above this one builds; empty: none.
    std::function<QWidget*(WorklogStore& store, QWidget* parent)> onboardingView;
    // The report view's way to the AI report; empty: the report offers none.
    AIReportHooks aiReport;
};

// One overlay of the section content: when it shows, what it shows, and where it stands.
struct OverlayRow {
    // Also the object name of the host the view is placed in.
    QString name;
    // Rows of the chain are tried in table order and the first that holds is the only one shown;
    // a row outside the chain (the search) shows whenever its condition holds.
    bool inChain = true;
    std::function<bool(const WorklogStore&)> condition;
    // A view with another identity is built anew; none keeps the view while the row stays shown.
    std::function<std::optional<QString>(const WorklogStore&)> identity;
    // Higher stands above; among equal values the search stands above the chain.
    int zIndex = 0;
    // Whether the view takes input at the moment.
    std::function<bool(const WorklogStore&)> disabled;
    // Builds the view into `parent`. A row whose view is still to come has none and shows nothing
    // while it holds; the rows below it still give way to it.
    std::function<QWidget*(const OverlayContext&, QWidget* parent)> view;
};

// The overlays of every window content, in precedence order (defined in OverlayRows.cpp).
const std::vector<OverlayRow>& overlayRows();

// The chain row shown for the store: the first chain row whose condition holds; none when none does.
std::optional<std::size_t> chainRowShown(const std::vector<OverlayRow>& rows, const WorklogStore& store);

// An overlay covers the content: the toast keeps away and the section layers leave accessibility.
bool mainOverlayPresented(const WorklogStore& store);

} // namespace kavel
