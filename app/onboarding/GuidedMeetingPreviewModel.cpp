#include "onboarding/GuidedMeetingPreviewModel.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarService.h"
#include "calendar/reminders/ReminderPresenting.h"
#include "calendar/reminders/ReminderService.h"
#include "capture/quick/QuickCaptureController.h"
#include "persistence/WorklogPersistence.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStorePractice.h"
#include "ui/appearance/TimerScheduler.h"

#include <QCoreApplication>
#include <QUrl>

namespace kavel {

namespace {

// The example shows no reminder card.
class SilentPresenter final : public ReminderPresenting {
public:
    void show(const ReminderDecision&, std::function<void()>, std::function<void()>, std::function<void()>) override {}
    void hide() override {}
};

// Answers on a later turn of the GUI thread, as a real delivery does.
void later(std::function<void()> answer)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer), Qt::QueuedConnection);
}

CalendarEventSnapshot exampleEvent(const Calendar& calendar, QDate today, const char* identifier, const char* title,
                                   const char* note, int startMinute, int endMinute, const char* link)
{
    CalendarEventSnapshot event;
    event.identifier = QString::fromLatin1(identifier);
    event.title = QString::fromLatin1(title);
    event.note = QString::fromLatin1(note);
    event.startDate = calendar.dateAt(today, startMinute / 60, startMinute % 60);
    event.endDate = calendar.dateAt(today, endMinute / 60, endMinute % 60);
    if (link)
        event.eventURL = QUrl(QString::fromLatin1(link));
    return event;
}

} // namespace

void GuidedPreviewReminderDelivery::requestPermission(std::function<void(bool allowed)> answer)
{
    later([answer = std::move(answer)] {
        if (answer)
            answer(false);
    });
}

void GuidedPreviewReminderDelivery::deliver(std::function<void(bool delivered)> done)
{
    // Nothing is shown, and that is no error.
    later([done = std::move(done)] {
        if (done)
            done(true);
    });
}

std::vector<CalendarEventSnapshot> GuidedMeetingPreviewModel::exampleEvents(const Calendar& calendar, QDate today)
{
    return {
        exampleEvent(calendar, today, "guided-team-catch-up", "Team catch-up", "", 630, 660,
                     "https://meet.google.com/kavel-demo-preview"),
        exampleEvent(calendar, today, "guided-project-review", "Project review", "", 690, 735,
                     "https://teams.microsoft.com/l/meetup-join/kavel-demo-preview"),
        exampleEvent(calendar, today, "guided-planning", "Planning tomorrow", "#Website", 840, 870, nullptr),
    };
}

GuidedMeetingPreviewModel::GuidedMeetingPreviewModel(GuidedMeetingEnvironment environment)
{
    const std::function<Date()> clock = environment.now ? environment.now : std::function<Date()>(systemNow);
    const Calendar calendar = environment.currentCalendar ? environment.currentCalendar() : Calendar();
    const QDate today = calendar.localDate(clock());
    m_reference = calendar.dateAt(today, 10, 15);

    // Connected as far as the agenda can tell, to a calendar only this service lists.
    m_calendars = std::make_shared<CalendarService>(nullptr, nullptr, false);
    m_calendars->setAccessState(CalendarAccessState::fullAccess);
    m_calendars->setAvailableCalendars(
        {CalendarOption{exampleCalendarID, QStringLiteral("Example calendar"), QStringLiteral("KavelWorklog")}});
    m_calendars->setSelectedCalendarIdentifier(exampleCalendarID);
    m_calendars->setAutomaticallyConfirmEvents(false);

    WorklogStoreEnvironment storeEnvironment;
    storeEnvironment.now = clock;
    storeEnvironment.currentCalendar = [calendar] { return calendar; };
    m_store = std::make_unique<WorklogStore>(m_reference, calendar, m_calendars,
                                             std::make_shared<MemoryWorklogPersistence>(), WorklogInitialContent::empty,
                                             true, false, nullptr, nullptr, storeEnvironment);
    storePractice(*m_store).setIsPracticeMode(true);
    TimeBlock focus;
    focus.id = QUuid::createUuid();
    focus.title = QStringLiteral("Focus time");
    focus.note = QStringLiteral("#Website \u00B7 @Maren");
    focus.startMinute = 540;
    focus.endMinute = 585;
    focus.kind = BlockKind::logged;
    storeBlockEdits(*m_store).setBlocks({focus});

    m_presenter = std::make_unique<SilentPresenter>();
    m_reminders = std::make_unique<ReminderService>(m_store.get(), m_delivery, *m_presenter, clock, environment.events);

    const Date reference = m_reference;
    const std::vector<CalendarEventSnapshot> events = exampleEvents(calendar, today);
    MeetingAgendaEnvironment agenda;
    agenda.clock = [reference] { return reference; };
    agenda.currentCalendar = [calendar] { return calendar; };
    agenda.readEvents = [events](Date) { return std::optional<std::vector<CalendarEventSnapshot>>(events); };
    agenda.openURL = [](const QUrl&, std::function<void(bool)> handedOver) {
        if (handedOver)
            handedOver(false);
    };
    m_meetings = std::make_unique<MeetingAgendaService>(m_calendars, nullptr, agenda);
    m_meetings->refresh(false, true);

    m_quickCapture = std::make_unique<QuickCaptureController>(*m_store, nullptr, false, [reference] { return reference; },
                                                              nullptr, std::function<void()>(),
                                                              QuickCaptureController::standardContent({}));
}

GuidedMeetingPreviewModel::~GuidedMeetingPreviewModel() = default;

} // namespace kavel
