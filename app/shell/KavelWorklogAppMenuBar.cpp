// The menu-bar extra behind the tray icon: its label, the day's panel and the icon.
#include "shell/KavelWorklogApp.h"

#include "calendar/reminders/ReminderService.h"
#include "menubar/LaunchAwareMenuLabel.h"
#include "menubar/MenuBarPanel.h"
#include "onboarding/GuidedMeetingDemo.h"
#include "shell/MenuBarTray.h"
#include "shell/WindowRegistry.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreIntroduction.h"

#include <QSystemTrayIcon>

namespace kavel {

// Builds the label, the panel and the tray icon in that order, because the tray takes the label by
// reference. The store, the meetings and the reminders have to be started before: the first two
// are dereferenced here, and the reminders' pointer is copied as it stands now.
void KavelWorklogApp::startMenuBar()
{
    // The callbacks below hold this guarded pointer, which turns null when the application object
    // is destroyed, so a late call does nothing.
    QPointer<KavelWorklogApp> self = this;
    const std::function<Calendar()> currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    m_menuLabel = std::make_unique<LaunchAwareMenuLabel>(
        *m_store, *m_meetings, storeCalendarIntegration(*m_store).calendarService(), currentCalendar);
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
        // Checked on each call: without an introduction on the store the result is null, otherwise
        // a new menu that belongs to the given parent.
        if (!self || !storeIntroduction(*self->m_store).introduction())
            return nullptr;
        GuidedMeetingEnvironment environment;
        environment.now = self->m_options.now;
        environment.currentCalendar = self->m_options.runtimeEnvironment.currentCalendar;
        environment.events = self->sessionEvents();
        return new PracticeMeetingMenu(*storeIntroduction(*self->m_store).introduction(), environment, parent);
    };
    MenuBarTrayActions actions;
    actions.togglePanel = [self] {
        // The geometry is read when the action runs, since the icon's place can change. m_tray is
        // set only further down, before the icon is shown.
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

} // namespace kavel
