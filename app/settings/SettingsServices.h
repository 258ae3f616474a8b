#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Date.h"

#include <QString>

#include <functional>

class QThreadPool;
class QWidget;

namespace kavel {

class AppAppearance;
class Defaults;
class DictationController;
class FileChooser;
class LocalAIController;
class LoginItemSwitch;
class MeetingAgendaService;
class QuickCaptureController;
class ReminderService;
class SystemEvents;

// Everything the Settings window takes from the running application besides its store. Null or
// empty members mean the application's own (the shared appearance, platform dialogs, the system
// clock, QTimer, the file manager) or, for a collaborator, that it is absent: a pane that needs an
// absent collaborator shows what it shows without it. Tests replace them, so that nothing waits,
// reads the clock or opens a dialog.
struct SettingsServices {
    // --- Collaborators of the panes
    // The general pane's switch for starting at login; null: the switch has nothing to show.
    LoginItemSwitch* launchAtLogin = nullptr;
    // The capture pane's hot-key switch; null: its shortcut section shows only its title.
    QuickCaptureController* quickCapture = nullptr;
    // For the reminder tab of the work-time pane.
    ReminderService* reminders = nullptr;
    // For the meetings tab of the calendar pane and the menu-bar pane.
    MeetingAgendaService* meetings = nullptr;
    // For the dictation pane.
    DictationController* dictation = nullptr;
    // For the AI pane; null: the pane shows the prompt templates alone.
    LocalAIController* ai = nullptr;
    // Null: AppAppearance::shared().
    AppAppearance* appearance = nullptr;
    // The standard defaults: the automatic-backup keys. Null: Defaults::standard().
    Defaults* defaults = nullptr;

    // --- Views and hooks of folders above this one
    // The general pane's updates section; empty: the pane has none.
    std::function<QWidget*(QWidget* parent)> updatesSection;
    // Ends a dictation shortcut recording; run on every pane change and when the window goes.
    std::function<void()> endShortcutRecording;

    // --- The application's commands
    // The guided-onboarding command of the menus.
    std::function<void()> guidedOnboarding;
    // Brings the main window forward.
    std::function<void()> openMain;
    // Installs the action that commits typed template titles before the application quits;
    // an empty action removes it.
    std::function<void(std::function<void()>)> setCommitSettingsEditor;

    // --- The platform
    // The file panels; null: QFileDialog over the window.
    FileChooser* files = nullptr;
    // Shows a folder in the file manager; empty: QDesktopServices.
    std::function<void(const QString& folder)> openFolder;
    // The wall clock; empty: the system's.
    std::function<Date()> now;
    // The calendar view's retries and its change debounce; empty: QTimer.
    DelayedCallScheduler delayedCalls;
    // The session's activation; null: not observed.
    SystemEvents* events = nullptr;
    // Installs the handler of calendar-store changes (an empty one ends them); empty: none come.
    std::function<void(std::function<void()>)> watchCalendarChanges;
    // Where backup labels are read; null: the global pool.
    QThreadPool* labelReaders = nullptr;
};

} // namespace kavel
