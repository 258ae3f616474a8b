// The services around the main store: the reminders, the AI controller, the dictation router, the
// quick capture, today's meetings and the companion.
#include "shell/KavelWorklogApp.h"

#include "ai/engine/ApplicationAI.h"
#include "ai/entry-view/AIEntryView.h"
#include "ai/gate/LocalInferenceGate.h"
#include "ai/views/AIFeatureAvailability.h"
#include "calendar/notifications/FreedesktopNotifications.h"
#include "calendar/reminders/DesktopReminderPresenter.h"
#include "calendar/reminders/ReminderService.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "companion/controller/CompanionController.h"
#include "companion/dictation/ControllerCompanionDictation.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "dictation/ControllerEntryDictation.h"
#include "dictation/DictationController.h"
#include "foundation/l10n/Defaults.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/WindowRegistry.h"
#include "speech/ModelStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStorePractice.h"

#include <QDBusConnection>

namespace kavel {

void KavelWorklogApp::startReminders()
{
    // Reminders, over the desktop's notification server and the desktop card.
    SystemEvents* events = sessionEvents();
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
    // A server started after the program may show what was refused before.
    connect(notifications, &NotificationCenter::serverAppeared, m_reminders.get(),
            &ReminderService::reviewPermissionHint);
}

void KavelWorklogApp::startAI()
{
    // The AI controller: it reads the key's presence and the model folder now, and sends nothing
    // before the user's own AI action.
    LocalInferenceGate* gate = &inferenceGate();
    const QString directory = m_options.dataDirectory;
    m_ai = std::make_unique<LocalAIController>(m_options.aiParts ? m_options.aiParts(defaults(), *gate)
                                                                 : applicationAIParts(defaults(), *gate, directory));
    m_aiAvailability = std::make_unique<ControllerEntryAvailability>(*m_ai);
}

void KavelWorklogApp::startDictation()
{
    // The dictation router, over the same gate: one on-device inference at a time.
    LocalInferenceGate* gate = &inferenceGate();
    const QString directory = m_options.dataDirectory;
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
        return focused && storePractice(*focused).isPracticeMode() &&
               !storePractice(*focused).practiceDictationEnabled();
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
}

void KavelWorklogApp::startQuickCapture()
{
    // Quick capture; it grabs its key now when the user's switch is on.
    WorklogStore& store = *m_store;
    const std::function<Date()> clock = [this] { return now(); };
    QuickCaptureAI captureAI = quickCaptureAI(*m_ai);
    QPointer<KavelWorklogApp> app = this;
    captureAI.entryView = AIEntryView::factory(*m_ai, [app] { return app ? app->now() : Date(); }, m_entryDictation.get());
    m_quickCapture = std::make_unique<QuickCaptureController>(
        store, &defaults(), true, clock, m_options.hotKey ? m_options.hotKey() : makeSystemHotKey(),
        [] { WindowRegistry::shared().openMain(); },
        m_options.quickCaptureContent ? m_options.quickCaptureContent
                                      : QuickCaptureController::standardContent(captureAI));

    // The registry closes an open capture before quitting.
    QPointer<QuickCaptureController> capture = m_quickCapture.get();
    m_reminders->onCapture = [capture](const ReminderDecision& decision) {
        if (capture)
            capture->show(decision);
    };
    WindowRegistry::shared().cancelQuickCapture = [capture] {
        if (capture)
            capture->cancel();
    };
}

void KavelWorklogApp::startMeetings()
{
    // Today's meetings, over the store's own calendar service; read once at once.
    WorklogStore& store = *m_store;
    const std::function<Date()> clock = [this] { return now(); };
    NotificationCenter* notifications = m_options.notifications ? m_options.notifications : m_ownNotifications.get();
    MeetingAgendaEnvironment meetingEnvironment = m_options.meetingEnvironment;
    meetingEnvironment.clock = clock;
    meetingEnvironment.currentCalendar = m_options.runtimeEnvironment.currentCalendar;
    if (!meetingEnvironment.notifications)
        meetingEnvironment.notifications = notifications;
    m_meetings = std::make_unique<MeetingAgendaService>(storeCalendarIntegration(store).calendarService(), &defaults(),
                                                        meetingEnvironment);
    m_meetings->refresh(storeActivity(store).busy(), false);
    // While the log is busy nothing is read; the agenda catches up when it is free again.
    observeStore(store, m_meetings.get(), [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::busy)
            m_meetings->refresh(storeActivity(*m_store).busy(), false);
    });
}

void KavelWorklogApp::startCompanion()
{
    // The companion, switched off: no window, no figure, no heartbeat.
    WorklogStore& store = *m_store;
    const std::function<Date()> clock = [this] { return now(); };
    SystemEvents* events = sessionEvents();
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
}

} // namespace kavel
