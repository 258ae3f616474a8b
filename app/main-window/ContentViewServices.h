#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "statistics/engine/StatisticsController.h"
#include "workflows/reports/AIReportHooks.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavel {

class AIAvailability;
class ContentViewState;
class Defaults;
class ReminderActions;
class TimerScheduler;
class WorklogStore;

// Everything a ContentView takes from its window and the running application. Empty members
// mean the running application's own (system clock, QTimer, the system's calendar, platform
// dialogs); tests replace them so that nothing waits, reads the clock or opens a dialog.
struct ContentViewServices {
    // The window's title and whether the shell registers a window session for it.
    QString windowTitle;
    bool registersWindow = true;

    // The user defaults holding the sidebar choice and the statistics filters; null: none kept.
    Defaults* defaults = nullptr;
    // The wall clock; `now` starts from it and each tick of the 15-second clock reads it.
    std::function<Date()> now;
    // Plans the 15-second clock; null: QTimer.
    TimerScheduler* timers = nullptr;
    // The toast's and the badge's countdowns.
    DelayedCallScheduler delayedCalls;
    // The system's current calendar: the day change of the clock and the new entry's minute.
    std::function<Calendar()> currentCalendar;
    // The system's reduce-motion setting: confirmations keep their timing, drop their animation.
    std::function<bool()> reduceMotion;

    // The main window's reminder service and the AI controller; null where there is none.
    ReminderActions* reminders = nullptr;
    AIAvailability* ai = nullptr;

    // Opens the Settings window.
    std::function<void()> openSettings;
    // Asks before the selected day is reset; empty: a platform dialog.
    std::function<bool()> confirmResetDay;
    // Empties the selected day; empty: the store's own reset.
    std::function<void()> resetSelectedDay;
    // Asks for a saved view's new name starting from its current one; none: cancelled.
    std::function<std::optional<QString>(const QString& current)> askRename;
    // Called whenever the content appears, outside demo stores (the shell installs its reopen
    // action for the main window there).
    std::function<void()> contentAppeared;

    // Views of neighbouring folders; each factory builds its view for the store into `parent`.
    // Without one the place stays a named empty area.
    using ViewFactory = std::function<QWidget*(WorklogStore& store, QWidget* parent)>;
    ViewFactory aiEntryView;
    // The guided introduction over the content while the store presents it.
    ViewFactory onboardingView;
    // The AI report the report view opens as a sheet, with `ai` as its availability; empty: the
    // report view has no AI report button.
    AIReportHooks::SheetFactory aiReportView;
    // Views that read the window's clock: built at the state's `now`, they follow it themselves.
    // Empty: the standard views (addStandardViews).
    using ClockedViewFactory =
        std::function<QWidget*(WorklogStore& store, const ContentViewState& state, QWidget* parent)>;
    ClockedViewFactory quickStrip;
    ClockedViewFactory gapsPanel;
    // The statistics screen with the window's one controller, waiting on `delayedCalls`.
    ClockedViewFactory statisticsView;
    // The controller's calculation; empty: the engine's on Qt's thread pool.
    StatisticsController::Calculation statisticsCalculation;
};

} // namespace kavel
