#include "shell/KavelWorklogApp.h"

#include "ai/gate/LocalInferenceGate.h"
#include "ai/views/AIFeatureAvailability.h"
#include "calendar/notifications/FreedesktopNotifications.h"
#include "calendar/reminders/DesktopReminderPresenter.h"
#include "calendar/reminders/ReminderService.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "capture/quick/QuickCaptureController.h"
#include "companion/controller/CompanionController.h"
#include "companion/dictation/ControllerCompanionDictation.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationController.h"
#include "distribution/AppTelemetry.h"
#include "distribution/AppUpdater.h"
#include "distribution/DistributionAccess.h"
#include "distribution/UpdateDialog.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "menubar/MenuBarPanel.h"
#include "persistence/ApplicationPaths.h"
#include "persistence/BackupService.h"
#include "persistence/PrivateFiles.h"
#include "settings/SettingsWindow.h"
#include "shell/AboutWindowController.h"
#include "shell/DemoWindowController.h"
#include "shell/LaunchAtLoginController.h"
#include "shell/LaunchAtLoginSwitch.h"
#include "shell/MenuBarTray.h"
#include "shell/NonReentrantTimers.h"
#include "shell/QuitGuardDialogs.h"
#include "shell/ReopenChannel.h"
#include "shell/RoadmapWindowController.h"
#include "shell/TerminationSignals.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreStorage.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/LinuxSystemEvents.h"
#include "ui/appearance/PortalMotionPreference.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/PageWheel.h"
#include "ui/export/FileChooser.h"
#include "ui/window/WindowActivation.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>

namespace kavel {

KavelWorklogApp::KavelWorklogApp(KavelWorklogAppOptions options) : m_options(std::move(options))
{
    installControlAccessibility();
    if (m_options.dataDirectory.isEmpty())
        m_options.dataDirectory = ApplicationPaths::applicationSupportDirectory();
    if (!m_options.reduceMotion) {
        m_ownMotion = std::make_unique<PortalMotionPreference>(QDBusConnection::sessionBus());
        m_options.reduceMotion = [motion = m_ownMotion.get()] { return motion->reducesMotion(); };
    }
    startUp();
}

KavelWorklogApp::~KavelWorklogApp()
{
    // Its closing steps still reach the store and the services.
    m_settingsWindow.reset();
    m_aboutWindow.reset();
    delete m_mainWindow;
}

Defaults& KavelWorklogApp::defaults() const
{
    return m_options.defaults ? *m_options.defaults : Defaults::standard();
}

Date KavelWorklogApp::now() const
{
    return m_options.now ? m_options.now() : systemNow();
}

LocalInferenceGate& KavelWorklogApp::inferenceGate() const
{
    return m_options.inferenceGate ? *m_options.inferenceGate : LocalInferenceGate::shared();
}

SystemEvents* KavelWorklogApp::sessionEvents() const
{
    return m_options.systemEvents ? m_options.systemEvents : m_options.runtimeEnvironment.events;
}

void KavelWorklogApp::startUp()
{
    // The lazy members come on first use. One instance per user.
    ReopenChannel* channel = m_options.reopenChannel;
    if (!channel) {
        m_ownChannel = std::make_unique<DBusReopenChannel>();
        channel = m_ownChannel.get();
    }
    const QString launchToken = m_options.activationToken.value_or(launchActivationToken());
    m_exitStatus = SingleInstanceGate::enforce(
        m_options.dataDirectory, *channel,
        m_options.failureAlert ? m_options.failureAlert : SingleInstanceGate::FailureAlert(showStartFailureAlert),
        m_options.launchRequest, launchToken);
    if (m_exitStatus)
        return;

    m_windowTimers = std::make_unique<NonReentrantTimers>(m_options.runtimeEnvironment.timers);

    // Language, then appearance.
    AppLocalization::shared();
    AppAppearance::shared();
    scrollPagesPastUnfocusedFields();
    // Every window of the program, in task lists and the window switcher.
    QApplication::setWindowIcon(MenuBarTray::appIcon(false));

    // The database, the backup folder and the main store; every store made later takes the same
    // environment.
    const WorklogStoreEnvironment environment = storeEnvironment();
    startStore(environment);
    startIntroduction();
    announceExitBackups(*m_store);
    startWindowRegistry();
    startSessionEvents();
    startReminders();
    startAI();
    startDictation();
    startQuickCapture();
    startMeetings();
    // The tray: its label, the day's panel and the icon.
    startMenuBar();
    startCompanion();
    startDistribution();
    startRuntime();
    startDemos(environment);
    startAppDelegate(*channel, launchToken);
}

void KavelWorklogApp::startWindowRegistry()
{
    // The registry saves the main store also when no window shows it.
    WindowRegistry& registry = WindowRegistry::shared();
    const std::weak_ptr<WorklogStore> weakStore = m_store;
    registry.flushBackgroundStore = [weakStore] {
        if (auto s = weakStore.lock())
            storeSaving(*s).flushPersistence();
    };
    registry.setBackgroundStore(m_store);
}

void KavelWorklogApp::startSessionEvents()
{
    // The session events, which the reminders and the heartbeat share.
    if (!m_options.systemEvents && !m_options.runtimeEnvironment.events) {
        m_ownEvents = std::make_unique<LinuxSystemEvents>(QDBusConnection::systemBus());
        m_options.systemEvents = m_ownEvents.get();
    }
}

void KavelWorklogApp::startRuntime()
{
    // The heartbeat.
    SystemEvents* events = sessionEvents();
    WorklogRuntimeEnvironment runtime = m_options.runtimeEnvironment;
    if (!runtime.events)
        runtime.events = events;
    if (!runtime.defaults)
        runtime.defaults = &defaults();
    if (!runtime.now)
        runtime.now = m_options.now;
    m_runtime = std::make_unique<WorklogRuntime>(m_store, m_reminders.get(), m_meetings.get(), true, runtime);
    connect(m_runtime.get(), &WorklogRuntime::calendarStoreChanged, this, [this] {
        if (m_calendarChangeWatch)
            m_calendarChangeWatch();
    });
}

void KavelWorklogApp::startAppDelegate(ReopenChannel& channel, const QString& launchToken)
{
    // The delegate: the quit guard, reopen requests, and the process outliving its windows.
    WindowRegistry& registry = WindowRegistry::shared();
    LocalInferenceGate* gate = &inferenceGate();
    const std::function<Date()> clock = [this] { return now(); };
    QPointer<KavelWorklogApp> self = this;
    m_appDelegate = std::make_unique<WorklogAppDelegate>(
        registry, m_options.quitPresenter.askUnsavedChanges ? m_options.quitPresenter : widgetQuitGuardPresenter(),
        // A dictation ends with the quit, its recordings deleted, before the gate closes.
        QuitInferenceGate{[gate] { return gate->owner().has_value(); },
                          [gate, self] {
                              if (self)
                                  self->m_dictation->shutDown();
                              gate->shutDown();
                          }},
        m_options.quitScheduler, clock);
    // Every quit ends the usage session (the last active time goes into the queue; the send is
    // not waited for), also one answered later; no reminder outlives the process.
    m_appDelegate->finish = [self] {
        if (!self)
            return;
        if (self->m_distribution)
            self->m_distribution->telemetry().finishSession();
        self->m_reminderDelivery->clear();
    };
    m_appDelegate->replyTerminate = [self] {
        if (!self)
            return;
        self->m_quitting = true;
        Q_EMIT self->quitRequested();
    };
    // With a tray icon to bring a window back, closing the last one keeps the process.
    m_appDelegate->trayIconVisible = [self] {
        if (!self || !self->m_tray->icon().isVisible())
            return false;
        return self->m_options.systemTrayAvailable ? self->m_options.systemTrayAvailable()
                                                   : QSystemTrayIcon::isSystemTrayAvailable();
    };
    installQuitPaths();
    SingleInstanceGate::listenForReopen(channel, [self](const QString& token, LaunchRequest request) {
        if (!self)
            return;
        // Answer the caller first; the window comes up on the next turn.
        QMetaObject::invokeMethod(self, [self, token, request] {
            if (self)
                self->answer(token, request);
        }, Qt::QueuedConnection);
    });

    registry.closeLastWindow = [self] { return !self || self->closeLastWindow(); };
    // No tray icon may exist: the main window opens at launch, through the registry's opener.
    registry.connectMainOpener([self] {
        if (self)
            self->openMainWindow();
    });
    // A launch for the quick capture that found no running instance opens it here, over the
    // main window that the launch opens anyway.
    if (m_options.launchRequest == LaunchRequest::quickCapture)
        QMetaObject::invokeMethod(this, [self, launchToken] {
            if (self)
                self->m_quickCapture->show(std::nullopt, WindowActivationRequest{launchToken});
        }, Qt::QueuedConnection);
}

void KavelWorklogApp::answer(const QString& token, LaunchRequest request)
{
    switch (request) {
    case LaunchRequest::reopen:
        setPendingActivationToken(token);
        WindowRegistry::shared().openMain();
        break;
    case LaunchRequest::quickCapture:
        m_quickCapture->show(std::nullopt, WindowActivationRequest{token});
        break;
    }
}

void KavelWorklogApp::installQuitPaths()
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QPointer<KavelWorklogApp> self = this;
    if (m_options.handleSignals) {
        m_signals = std::make_unique<TerminationSignals>(std::initializer_list<int>{}, m_options.signalGrace);
        connect(m_signals.get(), &TerminationSignals::received, this, [this](int) { exitOnSignal(); });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // A logout may end the process without asking: everything is on disk before it answers.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            m_appDelegate->flushForExit();
        });
    }
}

void KavelWorklogApp::exitOnSignal()
{
    // A logout or a kill cannot answer: nothing is asked, not even by a window on its way out.
    if (m_exiting)
        return;
    m_exiting = true;
    m_appDelegate->flushForExit();
    keepUnsavedForExit();
    m_quitting = true;
    // Hidden rather than closed: a close asks the window's own guard, a hide does not. A question
    // already open ends with its window, as "back".
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isVisible())
            window->hide();
    }
    Q_EMIT exitRequested();
}

void KavelWorklogApp::keepUnsavedForExit()
{
    // The backup folder first, where the data pane lists it; the documents folder when the
    // data folder's disk is what fails.
    const QString backups = QDir(m_options.dataDirectory).filePath(QStringLiteral("KavelWorklog-Sicherungen"));
    (void)PrivateFiles::makeFolder(backups);
    const QStringList written = m_appDelegate->keepUnsavedForExit({backups, FileDialogChooser::documentsFolder()});
    if (!written.isEmpty())
        defaults().setStringArray(exitBackupsKey, written);
}

void KavelWorklogApp::announceExitBackups(WorklogStore& store)
{
    const std::optional<QVariantList> written = defaults().arrayValue(exitBackupsKey);
    if (!written)
        return;
    defaults().remove(exitBackupsKey);
    // The data pane lists what lies in the backup folder; a file kept elsewhere is restored by
    // importing it.
    const std::shared_ptr<WorklogBackup>& backup = storeStorage(store).backup();
    const std::optional<QDir> backups = backup ? std::optional<QDir>(backup->directory()) : std::nullopt;
    QStringList paths;
    bool allListed = backups.has_value();
    for (const QVariant& path : *written) {
        paths.append(QDir::toNativeSeparators(path.toString()));
        allListed = allListed && QFileInfo(path.toString()).absoluteDir() == *backups;
    }
    if (paths.isEmpty())
        return;
    const QString files = paths.join(QStringLiteral(", "));
    storeBanners(store).setStatusMessage(
        allListed
            ? l10nMessage(u"Beim letzten Beenden ließen sich Änderungen nicht speichern. Sie wurden als Sicherung "
                          u"abgelegt und lassen sich über Daten & Sicherung wiederherstellen: %@",
                          {files})
            : l10nMessage(u"Beim letzten Beenden ließen sich Änderungen nicht speichern. Sie wurden als Sicherung "
                          u"abgelegt und lassen sich unter Daten & Sicherung mit „Sicherung importieren …“ "
                          u"wiederherstellen: %@",
                          {files}));
}

void KavelWorklogApp::stopEventLoopOnRequest(QCoreApplication& application)
{
    connect(this, &KavelWorklogApp::quitRequested, &application, &QCoreApplication::quit, Qt::QueuedConnection);
    // Unlike quit(), exit() gives no window a say and ends every running loop, a question's too.
    connect(this, &KavelWorklogApp::exitRequested, &application, [] { QCoreApplication::exit(0); },
            Qt::QueuedConnection);
}

void KavelWorklogApp::requestQuit()
{
    switch (m_appDelegate->applicationShouldTerminate()) {
    case TerminateReply::now:
        m_quitting = true;
        Q_EMIT quitRequested();
        break;
    case TerminateReply::later:
    case TerminateReply::cancel:
        break;
    }
}

bool KavelWorklogApp::closeLastWindow()
{
    if (m_quitting || !m_appDelegate->applicationShouldTerminateAfterLastWindowClosed())
        return true;
    requestQuit();
    return m_quitting;
}

LaunchAtLoginController& KavelWorklogApp::launchAtLogin()
{
    if (!m_launchAtLogin)
        m_launchAtLogin = std::make_unique<LaunchAtLoginController>(QString(), QString(), m_options.systemEvents);
    return *m_launchAtLogin;
}

} // namespace kavel
