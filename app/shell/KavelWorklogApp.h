#pragma once

#include "ai/engine/LocalAIController.h"
#include "calendar/meetings/MeetingAgendaService.h"
#include "capture/hotkey/GlobalHotKey.h"
#include "capture/quick/QuickCaptureController.h"
#include "dictation/engine/LocalDictation.h"
#include "shell/ContentFactory.h"
#include "shell/ReopenChannel.h"
#include "shell/SingleInstanceGate.h"
#include "shell/TerminationSignals.h"
#include "shell/WorklogAppDelegate.h"
#include "shell/WorklogRuntime.h"
#include "store/WorklogStoreEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;

namespace kavel {

class AboutWindowController;
class ControllerEntryAvailability;
class AppTelemetry;
class CompanionController;
class CompanionWindowPresenter;
class ControllerCompanionDictation;
class DemoWindowController;
class ControllerEntryDictation;
class DictationController;
class DistributionAccess;
class LaunchAtLoginController;
class LocalInferenceGate;
class LaunchAtLoginSwitch;
class LaunchAwareMenuLabel;
class MenuBarPanel;
class MenuBarTray;
class MainWindow;
class NotificationCenter;
class PortalMotionPreference;
class ReminderPresenting;
class ReminderService;
class SettingsWindow;
class SystemReminderDelivery;
class NonReentrantTimers;
class RoadmapWindowController;
class SystemEvents;
class AppUpdater;
class QtTimerScheduler;
class UpdateDialog;
struct UpdateCheckOutcome;
class WorklogStore;

// What the application takes from the system. Empty members mean the real ones.
struct KavelWorklogAppOptions {
    // The data folder; the persistence's own rules by default ($KAVELWORKLOG_DATA_DIR, else
    // ~/.local/share/KavelWorklog).
    QString dataDirectory;
    // The standard defaults unless given.
    Defaults* defaults = nullptr;
    ReopenChannel* reopenChannel = nullptr;
    // What this launch asks for: the quick capture is opened here, or by the running instance.
    LaunchRequest launchRequest = LaunchRequest::reopen;
    // This launch's activation token, read before the application object takes it from the
    // environment; the environment's unless given.
    std::optional<QString> activationToken;
    // The quick capture's global key and its panel content; the session's own key and the
    // standard panel unless given.
    std::function<std::unique_ptr<GlobalHotKey>()> hotKey;
    QuickCaptureController::ContentFactory quickCaptureContent;
    SingleInstanceGate::FailureAlert failureAlert;
    ContentFactory content;
    WorklogStoreEnvironment storeEnvironment;
    WorklogRuntimeEnvironment runtimeEnvironment;
    // Session events; the running session's (logind, timedate1, the zone file) unless given.
    SystemEvents* systemEvents = nullptr;
    // The desktop's notification server and the reminder card; the session's own unless given.
    NotificationCenter* notifications = nullptr;
    ReminderPresenting* reminderPresenter = nullptr;
    // The agenda's reader, opener and sound; the calendar service, xdg-open and the desktop's sound
    // unless given. Its clock and calendar are the application's.
    MeetingAgendaEnvironment meetingEnvironment;
    QuitGuardPresenter quitPresenter;
    DelayedCallScheduler quitScheduler;
    // The one on-device inference at a time, which the quit closes and waits for; the process's
    // own unless given.
    LocalInferenceGate* inferenceGate = nullptr;
    // The AI controller's engines, model files, key store and key check; the program's own (the
    // on-device engine, the model store in the data folder, the cloud engine, the Secret Service)
    // unless given.
    std::function<LocalAIController::Parts(Defaults&, LocalInferenceGate&)> aiParts;
    // On-device dictation's microphone, recognizer and speech models; the program's own (the sound
    // server, the recognizer process, the models in the data folder) unless given.
    std::function<LocalDictation::Parts(Defaults&, LocalInferenceGate&)> dictationParts;
    std::function<Date()> now;
    // SIGTERM, SIGINT and SIGHUP end the process without asking anything (off in tests).
    bool handleSignals = true;
    // Once such a signal came, the process ends by the signal's default action this long after it
    // if it still runs; none for a test process that raises signals and goes on.
    std::optional<std::chrono::milliseconds> signalGrace = TerminationSignals::defaultGrace;
    // The usage-statistics sender; the build's (which sends nothing without an endpoint) unless given.
    std::function<std::unique_ptr<AppTelemetry>(Defaults&)> telemetry;
    // The update checker, given whether statistics are allowed; the build's (which checks nothing
    // without host, key and channel) unless given.
    std::function<std::unique_ptr<AppUpdater>(Defaults&, std::function<bool()> statisticsAllowed)> updater;
    // Whether the desktop shows tray icons; Qt's answer unless given.
    std::function<bool()> systemTrayAvailable;
    // Whether the user asks for less motion (every window's and the panel's animations); the
    // desktop's animation setting unless given.
    std::function<bool()> reduceMotion;
};

// The application: refuses a second instance, wires the store and its services in a fixed
// order and owns them for the life of the process, and opens the main window.
class KavelWorklogApp final : public QObject {
    Q_OBJECT
public:
    static inline const QString startupDemoOfferKey = QStringLiteral("KavelWorklog.startupDemoOffer.v1");
    // The session backups a termination signal wrote because saving failed; the next start tells.
    static inline const QString exitBackupsKey = QStringLiteral("KavelWorklog.exitSessionBackups.v1");

    explicit KavelWorklogApp(KavelWorklogAppOptions options = {});
    ~KavelWorklogApp() override;

    // Set when the process must end at once with this status (another instance runs, or the
    // lock failed); nothing else was started then.
    const std::optional<int>& exitStatus() const { return m_exitStatus; }

    const std::shared_ptr<WorklogStore>& store() const { return m_store; }
    DemoWindowController& demoWindowController() const { return *m_demoWindowController; }
    DemoWindowController& generatedDemoWindowController() const { return *m_generatedDemoWindowController; }
    WorklogRuntime& runtime() const { return *m_runtime; }
    ReminderService& reminders() const { return *m_reminders; }
    MeetingAgendaService& meetings() const { return *m_meetings; }
    // Made switched off: it shows nothing and keeps no session.
    CompanionController& companion() const { return *m_companion; }
    QuickCaptureController& quickCapture() const { return *m_quickCapture; }
    // Every AI feature's one way to a language model.
    LocalAIController& ai() const { return *m_ai; }
    // The process's one dictation router.
    DictationController& dictation() const { return *m_dictation; }
    WorklogAppDelegate& appDelegate() const { return *m_appDelegate; }
    // Created on first use.
    LaunchAtLoginController& launchAtLogin();
    QWidget* mainWindow() const { return m_mainWindow; }
    LaunchAwareMenuLabel& menuLabel() const { return *m_menuLabel; }
    MenuBarPanel& menuBarPanel() const { return *m_menuBarPanel; }
    MenuBarTray& tray() const { return *m_tray; }

    // Opens the main window, or brings it forward.
    void openMainWindow();
    // Opens the one Settings window, made on first use, or brings it forward.
    void openSettings();
    // Null until the Settings window was first opened.
    SettingsWindow* settingsWindow() const { return m_settingsWindow.get(); }
    // The Help menu's roadmap and history window, made on first use.
    RoadmapWindowController& roadmapWindowController();
    // The Help menu's About window, made on first use.
    AboutWindowController& aboutWindowController();
    // The usage statistics' owner; the build's endpoint unless the options give a sender.
    DistributionAccess& distributionAccess() const { return *m_distribution; }
    AppUpdater& updater() const { return *m_updater; }
    // Made when a check first has something to show.
    UpdateDialog* updateDialog() const { return m_updateDialog.get(); }
    // Ctrl+Q and every other quit request: through the quit guard.
    void requestQuit();
    // Ends `application`'s event loop as the app asks: a quit as Qt's quit(), which closes the
    // windows first (a window may still refuse), an exit at once, past every window's question.
    void stopEventLoopOnRequest(QCoreApplication& application);
    // Closing the last window: quits through the quit guard unless a tray icon keeps the process;
    // false keeps the window open.
    bool closeLastWindow();

Q_SIGNALS:
    // The process should end now (the caller's event loop stops; its windows may still refuse).
    void quitRequested();
    // The process ends now, whatever its windows would ask: the caller's event loops stop, also
    // one of a question left open. Its work is saved or kept as an exit backup before.
    void exitRequested();

private:
    Defaults& defaults() const;
    Date now() const;
    LocalInferenceGate& inferenceGate() const;
    // The session events the reminders, the heartbeat and the windows share.
    SystemEvents* sessionEvents() const;
    // Wires everything in a fixed order, one function for each part of the program.
    void startUp();

    // The persistence and the main store (KavelWorklogAppStore.cpp).
    WorklogStoreEnvironment storeEnvironment() const;
    void startStore(const WorklogStoreEnvironment& environment);

    // The shell: the registry, the session events, the heartbeat, the delegate and the quit paths.
    void startWindowRegistry();
    void startSessionEvents();
    void startRuntime();
    void startAppDelegate(ReopenChannel& channel, const QString& launchToken);
    void answer(const QString& token, LaunchRequest request);
    void installQuitPaths();
    // A quit that asks nobody: what cannot be saved is written as a session backup.
    // A termination signal: everything saved or kept as an exit backup, every window gone unasked.
    void exitOnSignal();
    void keepUnsavedForExit();
    // Tells once of the session backups the last such quit wrote.
    void announceExitBackups(WorklogStore& store);
    // The tray's label, the day's panel and the icon (KavelWorklogAppMenuBar.cpp).
    void startMenuBar();

    // The main window's content (KavelWorklogAppWindows.cpp).
    QWidget* makeContent(const std::shared_ptr<WorklogStore>& store, const QString& title,
                         bool registersWindow = true) const;

    // The services around the store (KavelWorklogAppServices.cpp): the quick capture, the reminders
    // and today's meetings, the AI controller, the dictation router and the companion.
    void startQuickCapture();
    void startReminders();
    void startMeetings();
    void startAI();
    void startDictation();
    void startCompanion();

    // The guided introduction and the demo data (KavelWorklogAppOnboarding.cpp).
    void startIntroduction();
    void startDemos(const WorklogStoreEnvironment& environment);
    // "Guided onboarding" of the menus and of the Settings window.
    void runGuidedOnboarding();
    // The guided introduction over the main store, in the main window or over a content.
    QWidget* makeOnboarding(WorklogStore& store, QWidget* parent, std::function<void(const std::shared_ptr<WorklogStore>&, const QString&)> windowSession) const;

    // Usage statistics and updates (KavelWorklogAppDistribution.cpp).
    void startDistribution();
    void startUpdates(SystemEvents* events);
    void showUpdateOutcome(const UpdateCheckOutcome& outcome);

    KavelWorklogAppOptions m_options;
    std::optional<int> m_exitStatus;
    std::unique_ptr<ReopenChannel> m_ownChannel;
    std::unique_ptr<SystemEvents> m_ownEvents;
    // Read by every window's animations: declared early, so it goes last.
    std::unique_ptr<PortalMotionPreference> m_ownMotion;
    // The window clocks' timers; they outlive every window.
    std::unique_ptr<NonReentrantTimers> m_windowTimers;
    std::unique_ptr<LaunchAtLoginController> m_launchAtLogin;
    std::unique_ptr<DistributionAccess> m_distribution;
    std::unique_ptr<QtTimerScheduler> m_updateTimers;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<UpdateDialog> m_updateDialog;
    std::shared_ptr<WorklogStore> m_store;
    // Holds the main store by reference: declared after it, so it goes first.
    std::unique_ptr<NotificationCenter> m_ownNotifications;
    std::unique_ptr<SystemReminderDelivery> m_reminderDelivery;
    std::unique_ptr<ReminderPresenting> m_ownPresenter;
    std::unique_ptr<ReminderService> m_reminders;
    // The quick capture and every window read the controller, so they follow it.
    std::unique_ptr<LocalAIController> m_ai;
    std::unique_ptr<ControllerEntryAvailability> m_aiAvailability;
    std::unique_ptr<DictationController> m_dictation;
    std::unique_ptr<ControllerEntryDictation> m_entryDictation;
    std::unique_ptr<ControllerCompanionDictation> m_companionDictation;
    std::unique_ptr<QuickCaptureController> m_quickCapture;
    std::unique_ptr<MeetingAgendaService> m_meetings;
    // The companion's windows; the companion holds it, so it goes after the companion.
    std::unique_ptr<CompanionWindowPresenter> m_companionWindows;
    // Holds the store and the agenda by reference: declared after them, so it goes first.
    std::unique_ptr<CompanionController> m_companion;
    // The tray's label, the day's panel and the icon read the agenda, so they follow it.
    std::unique_ptr<LaunchAwareMenuLabel> m_menuLabel;
    std::unique_ptr<MenuBarPanel> m_menuBarPanel;
    std::unique_ptr<MenuBarTray> m_tray;
    std::unique_ptr<DemoWindowController> m_demoWindowController;
    std::unique_ptr<DemoWindowController> m_generatedDemoWindowController;
    std::unique_ptr<WorklogRuntime> m_runtime;
    std::unique_ptr<WorklogAppDelegate> m_appDelegate;
    std::unique_ptr<TerminationSignals> m_signals;
    QPointer<QWidget> m_mainWindow;
    // The Settings window edits the main store with the services above, so it goes before them.
    std::unique_ptr<LaunchAtLoginSwitch> m_loginSwitch;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<RoadmapWindowController> m_roadmapWindow;
    std::unique_ptr<AboutWindowController> m_aboutWindow;
    // The open calendar pane's handler of calendar-store changes.
    std::function<void()> m_calendarChangeWatch;
    // The quit guard let the process go; the windows close on the way out.
    bool m_quitting = false;
    // A termination signal arrived: everything is settled, the process only waits to end.
    bool m_exiting = false;
};

} // namespace kavel
