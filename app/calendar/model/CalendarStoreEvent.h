#pragma once

#include "foundation/core/Date.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <vector>

namespace kavel {

// How one attendee answered an invitation, as the calendar store records it.
enum class CalendarParticipantStatus { unknown, pending, accepted, declined, tentative, delegated, completed, inProcess };
// The status an event carries; `none` when the event states none.
enum class CalendarEventStatus { none, confirmed, tentative, cancelled };
// How an event marks its time; `notSupported` when the calendar keeps no availability at all.
enum class CalendarEventAvailability { notSupported, busy, free, tentative, unavailable };

inline constexpr std::array<CalendarParticipantStatus, 8> allCalendarParticipantStatuses{
    CalendarParticipantStatus::unknown,   CalendarParticipantStatus::pending,   CalendarParticipantStatus::accepted,
    CalendarParticipantStatus::declined,  CalendarParticipantStatus::tentative, CalendarParticipantStatus::delegated,
    CalendarParticipantStatus::completed, CalendarParticipantStatus::inProcess};
inline constexpr std::array<CalendarEventStatus, 4> allCalendarEventStatuses{
    CalendarEventStatus::none, CalendarEventStatus::confirmed, CalendarEventStatus::tentative,
    CalendarEventStatus::cancelled};
inline constexpr std::array<CalendarEventAvailability, 5> allCalendarEventAvailabilities{
    CalendarEventAvailability::notSupported, CalendarEventAvailability::busy, CalendarEventAvailability::free,
    CalendarEventAvailability::tentative, CalendarEventAvailability::unavailable};

QString toText(CalendarParticipantStatus status);
std::optional<CalendarParticipantStatus> calendarParticipantStatusFromText(QStringView text);
QString toText(CalendarEventStatus status);
std::optional<CalendarEventStatus> calendarEventStatusFromText(QStringView text);
QString toText(CalendarEventAvailability availability);
std::optional<CalendarEventAvailability> calendarEventAvailabilityFromText(QStringView text);

struct CalendarStoreAttendee {
    bool isCurrentUser = false;
    CalendarParticipantStatus status = CalendarParticipantStatus::unknown;

    friend bool operator==(const CalendarStoreAttendee&, const CalendarStoreAttendee&) = default;
};

// One event (or one occurrence of a recurring event) exactly as the calendar store delivers it,
// before the service turns it into a snapshot. Absent optionals are what the store left unset.
// The store delivers only events that have a start and an end.
struct CalendarStoreEvent {
    // Absent when the store gives the occurrence no identifier of its own.
    std::optional<QString> eventIdentifier;
    // The identifier of the calendar item; shared by all occurrences of a recurring event.
    QString calendarItemIdentifier;
    std::optional<QString> title;
    std::optional<QString> notes;
    Date startDate;
    Date endDate;
    bool isAllDay = false;
    std::optional<QString> location;
    std::optional<QUrl> url;
    // Absent when the event has no attendee list.
    std::optional<std::vector<CalendarStoreAttendee>> attendees;
    CalendarEventStatus status = CalendarEventStatus::none;
    CalendarEventAvailability availability = CalendarEventAvailability::busy;

    friend bool operator==(const CalendarStoreEvent&, const CalendarStoreEvent&) = default;
};

} // namespace kavel
