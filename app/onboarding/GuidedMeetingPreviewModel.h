#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "calendar/reminders/ReminderDelivering.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kavel {

class CalendarService;
class MeetingAgendaService;
class QuickCaptureController;
class ReminderPresenting;
class ReminderService;
class SystemEvents;
class WorklogStore;

// What the example world takes from the running system. Empty members mean the real ones.
struct GuidedMeetingEnvironment {
    // The real clock: today, and the reminders' time.
    std::function<Date()> now;
    // The system's calendar, whose today the example lies on.
    std::function<Calendar()> currentCalendar;
    // The session the example reminders watch; null: none.
    SystemEvents* events = nullptr;
};

// Reminders of the example world: no permission, nothing posted, nothing to remove.
class GuidedPreviewReminderDelivery final : public ReminderDelivering {
public:
    void requestPermission(std::function<void(bool allowed)> answer) override;
    void deliver(std::function<void(bool delivered)> done) override;
    void clear() override {}
};

// The example world of the meeting station, frozen at 10:15 of today: a demo store with one
// logged block, a calendar that pretends to be connected to an example calendar with three
// meetings, the agenda over it, reminders that deliver nothing and a quick capture that never
// holds the hot key. Nothing here reads or writes the user's log, calendar selection or key.
// Made once per introduction and kept for its life.
class GuidedMeetingPreviewModel final : public QObject {
    Q_OBJECT
public:
    static inline const QString exampleCalendarID = QStringLiteral("kavel-guided-example-calendar");

    explicit GuidedMeetingPreviewModel(GuidedMeetingEnvironment environment = {});
    ~GuidedMeetingPreviewModel() override;

    // The instant the agenda and the quick capture take as now.
    Date referenceTime() const { return m_reference; }
    // The example meetings of `today`: catch-up and review with a meeting link, planning without.
    static std::vector<CalendarEventSnapshot> exampleEvents(const Calendar& calendar, QDate today);

    WorklogStore& store() const { return *m_store; }
    ReminderService& reminders() const { return *m_reminders; }
    MeetingAgendaService& meetings() const { return *m_meetings; }
    QuickCaptureController& quickCapture() const { return *m_quickCapture; }

private:
    Date m_reference;
    std::shared_ptr<CalendarService> m_calendars;
    std::unique_ptr<WorklogStore> m_store;
    GuidedPreviewReminderDelivery m_delivery;
    std::unique_ptr<ReminderPresenting> m_presenter;
    std::unique_ptr<ReminderService> m_reminders;
    std::unique_ptr<MeetingAgendaService> m_meetings;
    std::unique_ptr<QuickCaptureController> m_quickCapture;
};

} // namespace kavel
