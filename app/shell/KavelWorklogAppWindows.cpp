// The windows the application opens over the main store: the main window with its content, and
// the one Settings window.
#include "shell/KavelWorklogApp.h"

#include "AppInfo.h"
#include "ai/entry-view/AIEntryView.h"
#include "ai/report-view/AIReportView.h"
#include "ai/views/AIFeatureAvailability.h"
#include "calendar/reminders/ReminderService.h"
#include "companion/controller/CompanionController.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationController.h"
#include "distribution/AppUpdater.h"
#include "distribution/DistributionAccess.h"
#include "distribution/DistributionNoticeView.h"
#include "distribution/UpdatesSettingsView.h"
#include "foundation/l10n/Defaults.h"
#include "main-window/ContentView.h"
#include "main-window/ContentViewServices.h"
#include "menubar/MenuBarPanel.h"
#include "settings/SettingsServices.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/AboutWindowController.h"
#include "shell/DemoWindowController.h"
#include "shell/LaunchAtLoginSwitch.h"
#include "shell/MainWindow.h"
#include "shell/NonReentrantTimers.h"
#include "shell/RoadmapWindowController.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStorePractice.h"
#include "ui/window/WindowActivation.h"

#include <QApplication>

namespace kavel {

// Builds the work-log content for the main window, the demo windows and the introduction's
// practice. The result has no parent yet, so the caller has to take it over; the main window and
// the practice do so with setParent. The store's shared pointer must not be null, and the content
// does not keep the store alive.
QWidget* KavelWorklogApp::makeContent(const std::shared_ptr<WorklogStore>& store, const QString& title,
                                      bool registersWindow) const
{
    // A content factory from the options replaces everything below; it gets the store and title
    // but not registersWindow.
    if (m_options.content)
        return m_options.content(store, title);
    ContentViewServices services;
    services.windowTitle = title;
    services.registersWindow = registersWindow;
    // The practice keeps none of the window's choices.
    services.defaults = storePractice(*store).isPracticeMode() ? nullptr : &defaults();
    services.now = m_options.now;
    services.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    // The services carry plain pointers to objects the application still owns. They are read now,
    // so whatever is started later does not reach a content that already exists.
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
    // Both factories dereference the AI controller, so they are set only when startAI has run;
    // otherwise the content is built without them.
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

// Opens the main window, or raises the one already open. The companion, the updater and the
// distribution state are dereferenced on the way, so they have to exist before the first call.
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
        // Goes through the store, where startDemos has set the callback that shows the generated
        // demo, while the sample day below is shown directly.
        if (self)
            storeDemo(*self->m_store).openGeneratedDemo();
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
        // Opened without the icon geometry that the tray's own actions pass, since this command
        // comes from the main window's menu.
        if (self)
            self->m_menuBarPanel->open();
    };
    commands.dictation = m_dictation.get();
    commands.companion = m_companion.get();
    // Offered only when this build checks for updates at all.
    if (m_updater->enabled())
        commands.updates = m_updater.get();
    // The window gets two factories over the same store, one for the normal content and one for
    // the introduction that can stand in its place.
    auto* window = new MainWindow(
        m_store, [self](QWidget* parent) -> QWidget* {
            QWidget* content = self->makeContent(self->m_store, MainWindow::title);
            content->setParent(parent);
            return content;
        },
        [self](QWidget* parent) -> QWidget* {
            // The host is looked up when the view is made and held by a guarded pointer. If there
            // was no parent, the window is gone or it is not a MainWindow, the cast gives null and
            // the switch to the practice session is dropped.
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
    // Remembered before it is raised, so that the next call finds this window and builds no second
    // one.
    m_mainWindow = window;
    raiseWindow(m_mainWindow);
    // Kavely comes onto the desktop with the main window's content, if the user keeps it there.
    m_companion->restoreDesktop();
}

// Builds the Settings window on the first call and only raises it on later ones. The service
// pointers are therefore those of the first opening, and the services have to be started before
// it.
void KavelWorklogApp::openSettings()
{
    if (!m_settingsWindow) {
        QPointer<KavelWorklogApp> self = this;
        // The switch is kept as a member because the services hold only a plain pointer to it.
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
        // The commit callback is kept in the registry, so code outside the Settings window can
        // call it.
        services.setCommitSettingsEditor = [](std::function<void()> commit) {
            WindowRegistry::shared().commitSettingsEditor = std::move(commit);
        };
        services.now = m_options.now;
        services.events = sessionEvents();
        // There is one place for the handler, so a new one replaces the one before.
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
        // Done only when the window is built, so a later opening does not move it. The active
        // window decides the screen, then the main window; with neither, a null screen is passed.
        centreOnScreen(*m_settingsWindow, from ? from->screen() : nullptr);
    }
    raiseWindow(m_settingsWindow.get());
}

} // namespace kavel
