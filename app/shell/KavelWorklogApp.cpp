#include "shell/KavelWorklogApp.h"

#include "ai/engine/ApplicationAI.h"
#include "ai/gate/LocalInferenceGate.h"
#include "ai/views/AIFeatureAvailability.h"
#include "calendar/notifications/FreedesktopNotifications.h"
#include "calendar/reminders/DesktopReminderPresenter.h"
#include "calendar/reminders/ReminderService.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "calendar/system/SystemCalendarStore.h"
#include "companion/controller/CompanionController.h"
#include "companion/dictation/ControllerCompanionDictation.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "foundation/l10n/AppLocalization.h"
#include "main-window/ContentView.h"
#include "main-window/ContentViewServices.h"
#include "ai/entry-view/AIEntryView.h"
#include "ai/report-view/AIReportView.h"
#include "onboarding/GuidedMeetingDemo.h"
#include "onboarding/OnboardingView.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/model/OnboardingState.h"
#include "persistence/ApplicationPaths.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"
#include "persistence/DatabaseMigration.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/WorklogPersistence.h"
#include "shell/AboutWindowController.h"
#include "shell/DemoWindowController.h"
#include "distribution/AppTelemetry.h"
#include "distribution/DistributionAccess.h"
#include "distribution/DistributionNoticeView.h"
#include "distribution/AppUpdater.h"
#include "distribution/UpdateDialog.h"
#include "distribution/UpdatesSettingsView.h"
#include "AppInfo.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationController.h"
#include "shell/KeepChangesDialog.h"
#include "speech/ModelStore.h"
#include "shell/LaunchAtLoginController.h"
#include "shell/LaunchAtLoginSwitch.h"
#include "shell/MainWindow.h"
#include "shell/PromptSafeTimers.h"
#include "shell/QuitGuardDialogs.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "menubar/MenuBarPanel.h"
#include "shell/MenuBarTray.h"
#include "shell/ReopenChannel.h"
#include "shell/RoadmapWindowController.h"
#include "shell/TerminationSignals.h"
#include "workflows/reports/FileChooser.h"
#include "ui/window/WindowActivation.h"
#include "shell/WindowRegistry.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "store/WorklogStore.h"
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/LinuxSystemEvents.h"
#include "ui/appearance/PortalMotionPreference.h"
#include "ui/appearance/TimerScheduler.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSystemTrayIcon>

namespace kavel {

namespace {
QString failureText(const std::exception& error)
{
    if (const auto* backup = dynamic_cast<const BackupError*>(&error))
        return backup->description();
    if (const auto* persistence = dynamic_cast<const PersistenceFailure*>(&error))
        return persistence->description();
    return QString::fromUtf8(error.what());
}

std::shared_ptr<WorklogPersistence> openDatabase(const QString& directory)
{
    try {
        return std::make_shared<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, std::nullopt,
                                                            directory);
    } catch (const std::exception& error) {
        return std::make_shared<UnavailableWorklogPersistence>(failureText(error));
    }
}
} // namespace

KavelWorklogApp::KavelWorklogApp(KavelWorklogAppOptions options) : m_options(std::move(options))
{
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

QWidget* KavelWorklogApp::makeContent(const std::shared_ptr<WorklogStore>& store, const QString& title,
                                      bool registersWindow) const
{
    if (m_options.content)
        return m_options.content(store, title);
    ContentViewServices services;
    services.windowTitle = title;
    services.registersWindow = registersWindow;
    // The practice keeps none of the window's choices.
    services.defaults = store->isPracticeMode() ? nullptr : &defaults();
    services.now = m_options.now;
    services.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    services.timers = m_windowTimers.get();
    services.reduceMotion = m_options.reduceMotion;
    QPointer<KavelWorklogApp> self = const_cast<KavelWorklogApp*>(this);
    services.openSettings = [self] {
        if (self)
            self->openSettings();
    };
    // Only the main log has reminders.
    if (store == m_store)
        services.reminders = m_reminders.get();
    services.ai = m_aiAvailability.get();
    if (m_ai) {
        services.aiEntryView = AIEntryView::factory(*m_ai, [self] { return self ? self->now() : Date(); }, m_entryDictation.get());
        services.aiReportView = AIReportView::sheetFactory(*m_ai);
    }
    // Over a content the introduction has no window of its own to tie; the main window shows
    // it in place of the content instead.
    services.onboardingView = [self](WorklogStore& s, QWidget* parent) -> QWidget* {
        return self ? self->makeOnboarding(s, parent, {}) : nullptr;
    };
    // The content holds the store by reference; the application keeps every store for its lifetime.
    return new ContentView(*store, services);
}

QWidget* KavelWorklogApp::makeOnboarding(
    WorklogStore& store, QWidget* parent,
    std::function<void(const std::shared_ptr<WorklogStore>&, const QString&)> windowSession) const
{
    OnboardingViewServices services;
    QPointer<KavelWorklogApp> self = const_cast<KavelWorklogApp*>(this);
    services.practiceContent = [self](WorklogStore& practice, QWidget* host) -> QWidget* {
        if (!self || !self->m_store->introduction() || self->m_store->introduction()->practice().get() != &practice)
            return nullptr;
        QWidget* content =
            self->makeContent(self->m_store->introduction()->practice(), l10n(u"KavelWorklog \u00B7 Practice"), false);
        content->setParent(host);
        return content;
    };
    services.windowSession = std::move(windowSession);
    services.settings.now = m_options.now;
    services.settings.events = m_options.systemEvents ? m_options.systemEvents : m_options.runtimeEnvironment.events;
    services.settings.defaults = &defaults();
    services.meetingPreview.now = m_options.now;
    services.meetingPreview.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    services.meetingPreview.events = services.settings.events;
    // The router lives as long as the application; the view may outlive neither.
    services.dictation.beginPractice = [self] {
        if (self && self->m_dictation)
            self->m_dictation->beginPractice();
    };
    services.dictation.practiceChangedShortcuts = [self] {
        if (!self || !self->m_dictation)
            return false;
        const std::optional<DictationShortcuts>& baseline = self->m_dictation->practiceBaseline();
        return baseline && *baseline != self->m_dictation->shortcuts();
    };
    services.dictation.endPractice = [self](bool keep) {
        if (self && self->m_dictation)
            self->m_dictation->endPractice(keep);
    };
    if (m_dictation)
        services.dictation.shortcutText = [self] {
            return self && self->m_dictation
                       ? self->m_dictation->shortcut(DictationShortcutTarget::focused).display()
                       : QString();
        };
    return new OnboardingView(store, std::move(services), parent);
}

void KavelWorklogApp::startUp()
{
    // 1. The delegate's factory; the lazy members come on first use.
    // 2. One instance per user.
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

    m_windowTimers = std::make_unique<PromptSafeTimers>(m_options.runtimeEnvironment.timers,
                                                        m_options.runtimeEnvironment.promptOpen);

    // 3. Language, then appearance.
    AppLocalization::shared();
    AppAppearance::shared();

    // 4., 5. The database and the backup folder.
    const QString directory = m_options.dataDirectory;
    std::shared_ptr<WorklogPersistence> persistence = openDatabase(directory);
    auto backup = std::make_shared<BackupService>(QDir(directory).filePath(QStringLiteral("KavelWorklog-Sicherungen")));

    // 6. The main store; it loads during construction.
    WorklogStoreEnvironment environment = m_options.storeEnvironment;
    if (!environment.standardDefaults)
        environment.standardDefaults = &defaults();
    // Every store made below asks with it, the demo stores too.
    if (!environment.askKeepChanges)
        environment.askKeepChanges = widgetKeepChangesPrompt();
    // The user's calendar files and the desktop's calendar server.
    if (!environment.makeSystemEventStore)
        environment.makeSystemEventStore = [] { return std::make_shared<SystemCalendarStore>(); };
    m_store = std::make_shared<WorklogStore>(now(), Calendar(), nullptr, persistence, WorklogInitialContent::empty,
                                             false, true, backup, &defaults(), environment);
    WorklogStore& store = *m_store;

    // 7. A restore after a failed load goes to a fresh store file.
    store.setRecovery([directory](const WorklogSnapshot& snapshot) -> std::shared_ptr<WorklogPersistence> {
        return DatabaseMigration::recover(snapshot, directory);
    });

    // 8., 9. The introduction on the standard defaults, and whether it is shown.
    auto introduction = std::make_shared<OnboardingState>(&defaults());
    store.setIntroduction(introduction);
    if (!store.persistenceErrorMessage() && !introduction->status()) {
        if (store.loadedExistingData())
            introduction->complete();
        else
            introduction->show();
    }

    announceExitBackups(store);

    // 10. The registry saves the main store also when no window shows it.
    WindowRegistry& registry = WindowRegistry::shared();
    const std::weak_ptr<WorklogStore> weakStore = m_store;
    registry.flushBackgroundStore = [weakStore] {
        if (auto s = weakStore.lock())
            s->flushPersistence();
    };
    registry.setBackgroundStore(m_store);

    // The session events, which the reminders and the heartbeat share.
    if (!m_options.systemEvents && !m_options.runtimeEnvironment.events) {
        m_ownEvents = std::make_unique<LinuxSystemEvents>(QDBusConnection::systemBus());
        m_options.systemEvents = m_ownEvents.get();
    }
    SystemEvents* events = m_options.systemEvents ? m_options.systemEvents : m_options.runtimeEnvironment.events;

    // 11. Reminders, over the desktop's notification server and the desktop card.
    const std::function<Date()> clock = [this] { return now(); };
    NotificationCenter* notifications = m_options.notifications;
    if (!notifications) {
        m_ownNotifications = std::make_unique<FreedesktopNotifications>(QDBusConnection::sessionBus());
        notifications = m_ownNotifications.get();
    }
    m_reminderDelivery = std::make_unique<SystemReminderDelivery>(*notifications);
    m_reminderDelivery->onOpenMainWindow = [] { WindowRegistry::shared().openMain(); };
    m_reminderDelivery->onActivationToken = [](const QString& token) { setPendingActivationToken(token); };
    ReminderPresenting* presenter = m_options.reminderPresenter;
    if (!presenter) {
        m_ownPresenter = std::make_unique<DesktopReminderPresenter>();
        presenter = m_ownPresenter.get();
    }
    m_reminders = std::make_unique<ReminderService>(m_store.get(), *m_reminderDelivery, *presenter, clock, events);

    // The AI controller: it reads the key's presence and the model folder now, and sends nothing
    // before the user's own AI action.
    LocalInferenceGate* gate = m_options.inferenceGate ? m_options.inferenceGate : &LocalInferenceGate::shared();
    m_ai = std::make_unique<LocalAIController>(m_options.aiParts ? m_options.aiParts(defaults(), *gate)
                                                                 : applicationAIParts(defaults(), *gate, directory));
    m_aiAvailability = std::make_unique<ControllerEntryAvailability>(*m_ai);

    // The dictation router, over the same gate: one on-device inference at a time.
    LocalDictation::Parts speech;
    if (m_options.dictationParts) {
        speech = m_options.dictationParts(defaults(), *gate);
    } else {
        speech.defaults = &defaults();
        speech.store = std::make_shared<speech::ModelStore>(speech::ModelStore::defaultRoot(directory));
        speech.gate = gate;
    }
    DictationController::Environment dictationEnvironment;
    dictationEnvironment.defaults = &defaults();
    dictationEnvironment.practiceRefuses = [] {
        const std::shared_ptr<WorklogStore> focused = WindowRegistry::shared().focusedStore();
        return focused && focused->isPracticeMode() && !focused->practiceDictationEnabled();
    };
    QPointer<KavelWorklogApp> opener = this;
    dictationEnvironment.openDictationSettings = [opener] {
        if (!opener)
            return;
        opener->openSettings();
        // The view is there once the window shows, unless the introduction's note stands in its place.
        if (SettingsView* view = opener->m_settingsWindow ? opener->m_settingsWindow->view() : nullptr)
            view->selectPane(SettingsPane::dictation);
    };
    m_dictation = std::make_unique<DictationController>(std::move(speech), std::move(dictationEnvironment));
    m_entryDictation = std::make_unique<ControllerEntryDictation>(*m_dictation);
    m_companionDictation = std::make_unique<ControllerCompanionDictation>(*m_dictation);

    // 12. Quick capture; it grabs its key now when the user's switch is on.
    QuickCaptureAI captureAI = quickCaptureAI(*m_ai);
    QPointer<KavelWorklogApp> app = this;
    captureAI.entryView = AIEntryView::factory(*m_ai, [app] { return app ? app->now() : Date(); }, m_entryDictation.get());
    m_quickCapture = std::make_unique<QuickCaptureController>(
        store, &defaults(), true, clock, m_options.hotKey ? m_options.hotKey() : makeSystemHotKey(),
        [] { WindowRegistry::shared().openMain(); },
        m_options.quickCaptureContent ? m_options.quickCaptureContent
                                      : QuickCaptureController::standardContent(captureAI));

    // 13. The registry closes an open capture before quitting.
    QPointer<QuickCaptureController> capture = m_quickCapture.get();
    m_reminders->onCapture = [capture](const ReminderDecision& decision) {
        if (capture)
            capture->show(decision);
    };
    registry.cancelQuickCapture = [capture] {
        if (capture)
            capture->cancel();
    };

    // 14. Today's meetings, over the store's own calendar service; read once at once.
    MeetingAgendaEnvironment meetingEnvironment = m_options.meetingEnvironment;
    meetingEnvironment.clock = clock;
    meetingEnvironment.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    if (!meetingEnvironment.notifications)
        meetingEnvironment.notifications = notifications;
    m_meetings = std::make_unique<MeetingAgendaService>(store.calendarService(), &defaults(), meetingEnvironment);
    m_meetings->refresh(store.busy(), false);
    // While the log is busy nothing is read; the agenda catches up when it is free again.
    connect(&store, &WorklogStore::changed, m_meetings.get(), [this](WorklogStore::Property property) {
        if (property == WorklogStore::Property::busy)
            m_meetings->refresh(m_store->busy(), false);
    });

    // The tray: its label, the day's panel and the icon.
    startMenuBar();

    // 15. The companion, switched off: no window, no figure, no heartbeat.
    m_companion = std::make_unique<CompanionController>(store, *m_meetings, &defaults(), clock,
                                                        CompanionController::Uptime{}, true, false,
                                                        m_companionDictation.get(), events);
    // Its window, once it may show one, and Kavely on the desktop are the real ones; the window
    // is registered like a work-log window.
    CompanionView::Services companionServices;
    companionServices.openSettings = [self = QPointer(this)] {
        if (self)
            self->openSettings();
    };
    companionServices.openMain = [] { WindowRegistry::shared().openMain(); };
    companionServices.reduceMotion = m_options.reduceMotion;
    m_companionWindows = std::make_unique<CompanionWindowPresenter>(std::move(companionServices));
    m_companion->presenter = m_companionWindows.get();
    m_companion->registerPanel = [log = std::weak_ptr<WorklogStore>(m_store)](QWidget* window, const QUuid& id) {
        if (const std::shared_ptr<WorklogStore> shared = log.lock())
            WindowRegistry::shared().registerWindow(window, shared, id);
    };
    m_companion->removePanel = [](const QUuid& id) { WindowRegistry::shared().remove(id); };

    // The usage statistics' session begins with the program; without consent it makes nothing.
    m_distribution = std::make_unique<DistributionAccess>(
        m_options.telemetry ? m_options.telemetry(defaults()) : DistributionAccess::makeTelemetry(defaults()),
        DistributionAccess::Environment{m_options.now, {}});
    startUpdates(events);

    // 16. The heartbeat.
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

    // 17., 18. The two demo stores: in memory, never saved.
    const auto demoStore = [this, environment](WorklogInitialContent content) {
        WorklogStoreEnvironment demoEnvironment = environment;
        return std::make_shared<WorklogStore>(now(), Calendar(), nullptr, nullptr, content, true, false, nullptr,
                                              nullptr, demoEnvironment);
    };
    const ContentFactory content = [this](const std::shared_ptr<WorklogStore>& s, const QString& title) {
        return makeContent(s, title);
    };
    m_demoWindowController = std::make_unique<DemoWindowController>(demoStore(WorklogInitialContent::sample), false,
                                                                    content, clock);
    m_generatedDemoWindowController =
        std::make_unique<DemoWindowController>(demoStore(WorklogInitialContent::empty), true, content, clock);

    // 19.
    QPointer<KavelWorklogApp> self = this;
    store.requestGeneratedDemo = [self] {
        if (self)
            self->m_generatedDemoWindowController->show();
    };

    // 20. The one-time demo offer.
    if (defaults().boolValue(startupDemoOfferKey).value_or(false) || store.loadedExistingData())
        store.setStartupDemoOffered(false);
    else
        store.setStartupDemoOffered(!store.persistenceErrorMessage());
    if (store.startupDemoOffered())
        defaults().setBool(startupDemoOfferKey, true);
    Defaults* offerDefaults = &defaults();
    store.markStartupDemoHandled = [offerDefaults] { offerDefaults->setBool(startupDemoOfferKey, true); };

    // The delegate: the quit guard, reopen requests, and the process outliving its windows.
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
    SingleInstanceGate::listenForReopen(*channel, [self](const QString& token, LaunchRequest request) {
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
        m_signals = std::make_unique<TerminationSignals>();
        connect(m_signals.get(), &TerminationSignals::received, this, [this](int) {
            m_appDelegate->flushForExit();
            keepUnsavedForExit();
            m_quitting = true;
            Q_EMIT quitRequested();
        });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // A logout may end the process without asking: everything is on disk before it answers.
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            m_appDelegate->flushForExit();
        });
    }
}

void KavelWorklogApp::keepUnsavedForExit()
{
    // The backup folder first, where the data pane lists it; the documents folder when the
    // data folder's disk is what fails.
    const QStringList written = m_appDelegate->keepUnsavedForExit(
        {QDir(m_options.dataDirectory).filePath(QStringLiteral("KavelWorklog-Sicherungen")),
         FileDialogChooser::documentsFolder()});
    if (!written.isEmpty())
        defaults().setStringArray(exitBackupsKey, written);
}

void KavelWorklogApp::announceExitBackups(WorklogStore& store)
{
    const std::optional<QVariantList> written = defaults().arrayValue(exitBackupsKey);
    if (!written)
        return;
    defaults().remove(exitBackupsKey);
    QStringList paths;
    for (const QVariant& path : *written)
        paths.append(QDir::toNativeSeparators(path.toString()));
    if (!paths.isEmpty())
        store.setStatusMessage(l10n(u"Beim letzten Beenden ließen sich Änderungen nicht speichern. Sie wurden als "
                                    u"Sicherung abgelegt und lassen sich über Daten & Sicherung wiederherstellen: %@",
                                    {paths.join(QStringLiteral(", "))}));
}

void KavelWorklogApp::openMainWindow()
{
    if (m_mainWindow) {
        raiseWindow(m_mainWindow);
        m_companion->restoreDesktop();
        return;
    }
    QPointer<KavelWorklogApp> self = this;
    MainWindowCommands commands;
    commands.quit = [self] {
        if (self)
            self->requestQuit();
    };
    commands.openGeneratedDemo = [self] {
        if (self)
            self->m_store->openGeneratedDemo();
    };
    commands.openDemoDay = [self] {
        if (self)
            self->m_demoWindowController->show();
    };
    commands.guidedOnboarding = [self] {
        if (self)
            self->runGuidedOnboarding();
    };
    commands.openSettings = [self] {
        if (self)
            self->openSettings();
    };
    commands.openAbout = [self] {
        if (self)
            self->aboutWindowController().show(*self->m_distribution);
    };
    commands.openRoadmap = [self] {
        if (self)
            self->roadmapWindowController().show();
    };
    commands.openDayOverview = [self] {
        if (self)
            self->m_menuBarPanel->open();
    };
    commands.dictation = m_dictation.get();
    commands.companion = m_companion.get();
    // Offered only when this build checks for updates at all.
    if (m_updater->enabled())
        commands.updates = m_updater.get();
    auto* window = new MainWindow(
        m_store, [self](QWidget* parent) -> QWidget* {
            QWidget* content = self->makeContent(self->m_store, MainWindow::title);
            content->setParent(parent);
            return content;
        },
        [self](QWidget* parent) -> QWidget* {
            QPointer<QWidget> host = parent ? parent->window() : nullptr;
            return self->makeOnboarding(*self->m_store, parent,
                                        [host](const std::shared_ptr<WorklogStore>& practice, const QString& title) {
                                            if (auto* main = qobject_cast<MainWindow*>(host.data()))
                                                main->useSession(practice, title);
                                        });
        },
        commands);
    // The application deletes its main window before its members.
    window->showNoticeWhilePresented(*m_distribution, [this](QWidget* parent) -> QWidget* {
        return new DistributionNoticeView(*m_distribution, *m_updater, AppInfo::privacyHost(), {}, parent);
    });
    m_mainWindow = window;
    raiseWindow(m_mainWindow);
    // Kavely comes onto the desktop with the main window's content, if the user keeps it there.
    m_companion->restoreDesktop();
}

void KavelWorklogApp::startUpdates(SystemEvents* events)
{
    const std::function<bool()> statisticsAllowed = [this] { return m_distribution->telemetry().enabled(); };
    if (m_options.updater) {
        m_updater = m_options.updater(defaults(), statisticsAllowed);
    } else {
        AppUpdaterEnvironment environment;
        environment.now = m_options.now;
        environment.statisticsAllowed = statisticsAllowed;
        TimerScheduler* timers = m_options.runtimeEnvironment.timers;
        if (!timers) {
            m_updateTimers = std::make_unique<QtTimerScheduler>();
            timers = m_updateTimers.get();
        }
        environment.lifecycle = {events, timers, m_options.now};
        m_updater = std::make_unique<AppUpdater>(defaults(), AppUpdaterBuild::fromAppInfo(), environment);
    }
    connect(m_updater.get(), &AppUpdater::checked, this, &KavelWorklogApp::showUpdateOutcome);
}

void KavelWorklogApp::showUpdateOutcome(const UpdateCheckOutcome& outcome)
{
    // A check in the background speaks only when it found something.
    if (!outcome.userInitiated && !outcome.offer)
        return;
    if (!m_updateDialog)
        m_updateDialog = std::make_unique<UpdateDialog>(*m_updater);
    m_updateDialog->present(outcome);
    if (!m_updateDialog->isVisible())
        centreOnScreen(*m_updateDialog);
    raiseWindow(m_updateDialog.get());
}

RoadmapWindowController& KavelWorklogApp::roadmapWindowController()
{
    if (!m_roadmapWindow)
        m_roadmapWindow = std::make_unique<RoadmapWindowController>(m_options.reduceMotion);
    return *m_roadmapWindow;
}

AboutWindowController& KavelWorklogApp::aboutWindowController()
{
    if (!m_aboutWindow)
        m_aboutWindow = std::make_unique<AboutWindowController>(
            defaults(), AboutKavelWorklogView::Build{AppInfo::shortVersion(), AppInfo::buildNumber(), AppInfo::privacyHost(),
                                                    m_updater->enabled()});
    return *m_aboutWindow;
}

void KavelWorklogApp::startMenuBar()
{
    QPointer<KavelWorklogApp> self = this;
    const std::function<Calendar()> currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    m_menuLabel = std::make_unique<LaunchAwareMenuLabel>(*m_store, *m_meetings, m_store->calendarService(),
                                                         currentCalendar);
    MenuBarContentServices services;
    services.reminders = m_reminders.get();
    services.quickCapture = [self] {
        if (self)
            self->m_quickCapture->show();
    };
    services.openMain = [] { WindowRegistry::shared().openMain(); };
    services.openSettings = [self] {
        if (self)
            self->openSettings();
    };
    services.quit = [self] {
        if (self)
            self->requestQuit();
    };
    services.currentCalendar = currentCalendar;
    services.reduceMotion = m_options.reduceMotion;
    m_menuBarPanel = std::make_unique<MenuBarPanel>(*m_store, *m_meetings, std::move(services));
    // During the introduction the panel shows the meeting station's example agenda.
    m_menuBarPanel->practiceContent = [self](QWidget* parent) -> QWidget* {
        if (!self || !self->m_store->introduction())
            return nullptr;
        GuidedMeetingEnvironment environment;
        environment.now = self->m_options.now;
        environment.currentCalendar = self->m_options.runtimeEnvironment.currentCalendar;
        environment.events = self->m_options.systemEvents ? self->m_options.systemEvents
                                                           : self->m_options.runtimeEnvironment.events;
        return new PracticeMeetingMenu(*self->m_store->introduction(), environment, parent);
    };
    MenuBarTrayActions actions;
    actions.togglePanel = [self] {
        if (self)
            self->m_menuBarPanel->toggle(self->m_tray->icon().geometry());
    };
    actions.openPanel = [self] {
        if (self)
            self->m_menuBarPanel->open(self->m_tray->icon().geometry());
    };
    actions.quit = [self] {
        if (self)
            self->requestQuit();
    };
    m_tray = std::make_unique<MenuBarTray>(*m_menuLabel, std::move(actions));
    // Shown also without a host: one started later still takes the icon in.
    m_tray->icon().show();
}

void KavelWorklogApp::runGuidedOnboarding()
{
    // Refused while busy; during the introduction it only brings the window forward.
    m_store->showIntroduction();
    WindowRegistry::shared().openMain();
}

void KavelWorklogApp::openSettings()
{
    if (!m_settingsWindow) {
        QPointer<KavelWorklogApp> self = this;
        m_loginSwitch = std::make_unique<LaunchAtLoginSwitch>(launchAtLogin());
        SettingsServices services;
        services.launchAtLogin = m_loginSwitch.get();
        services.quickCapture = m_quickCapture.get();
        services.reminders = m_reminders.get();
        services.meetings = m_meetings.get();
        services.ai = m_ai.get();
        services.dictation = m_dictation.get();
        services.endShortcutRecording = [self] {
            if (self && self->m_dictation)
                self->m_dictation->endShortcutRecording();
        };
        services.defaults = &defaults();
        services.guidedOnboarding = [self] {
            if (self)
                self->runGuidedOnboarding();
        };
        services.openMain = [] { WindowRegistry::shared().openMain(); };
        services.setCommitSettingsEditor = [](std::function<void()> commit) {
            WindowRegistry::shared().commitSettingsEditor = std::move(commit);
        };
        services.now = m_options.now;
        services.events = m_options.systemEvents ? m_options.systemEvents : m_options.runtimeEnvironment.events;
        services.watchCalendarChanges = [self](std::function<void()> handler) {
            if (self)
                self->m_calendarChangeWatch = std::move(handler);
        };
        services.updatesSection = [this](QWidget* parent) -> QWidget* {
            return new UpdatesSettingsView(*m_updater, m_updater->enabled(), m_updater->build().host, parent);
        };
        m_settingsWindow = std::make_unique<SettingsWindow>(*m_store, std::move(services));
        // It first opens whole, in the middle of the screen the user is working on.
        const QWidget* from = QApplication::activeWindow() ? QApplication::activeWindow() : m_mainWindow.data();
        centreOnScreen(*m_settingsWindow, from ? from->screen() : nullptr);
    }
    raiseWindow(m_settingsWindow.get());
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
