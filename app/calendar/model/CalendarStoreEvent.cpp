/*
 * Converts the three calendar enums to fixed text names and back. The names are written once, in
 * the toText switches; reading goes through fromTextIn, which compares the text with the name of
 * each value in the header's arrays. A new enum value therefore needs both a case here and an
 * entry in its array, or it cannot be read back.
 */
#include "calendar/model/CalendarStoreEvent.h"

namespace kavel {

namespace {

// Tries the values in array order and needs an exact match, including case: "inProcess" is found,
// "inprocess" gives no value. The caller decides what unknown text means.
template <typename Enum, std::size_t N>
std::optional<Enum> fromTextIn(const std::array<Enum, N>& all, QStringView text)
{
    for (Enum e : all) {
        if (text == toText(e))
            return e;
    }
    return std::nullopt;
}

} // namespace

QString toText(CalendarParticipantStatus status)
{
    switch (status) {
    case CalendarParticipantStatus::unknown: return QStringLiteral("unknown");
    case CalendarParticipantStatus::pending: return QStringLiteral("pending");
    case CalendarParticipantStatus::accepted: return QStringLiteral("accepted");
    case CalendarParticipantStatus::declined: return QStringLiteral("declined");
    case CalendarParticipantStatus::tentative: return QStringLiteral("tentative");
    case CalendarParticipantStatus::delegated: return QStringLiteral("delegated");
    case CalendarParticipantStatus::completed: return QStringLiteral("completed");
    case CalendarParticipantStatus::inProcess: return QStringLiteral("inProcess");
    }
    // Reached only by a value outside the enumerators. Without a default branch, compilers can
    // warn when a new enumerator has no case.
    return {};
}

std::optional<CalendarParticipantStatus> calendarParticipantStatusFromText(QStringView text)
{
    return fromTextIn(allCalendarParticipantStatuses, text);
}

QString toText(CalendarEventStatus status)
{
    switch (status) {
    case CalendarEventStatus::none: return QStringLiteral("none");
    case CalendarEventStatus::confirmed: return QStringLiteral("confirmed");
    // The other two enums use this name as well, so the text alone does not tell which enum it
    // came from.
    case CalendarEventStatus::tentative: return QStringLiteral("tentative");
    case CalendarEventStatus::cancelled: return QStringLiteral("cancelled");
    }
    return {};
}

std::optional<CalendarEventStatus> calendarEventStatusFromText(QStringView text)
{
    return fromTextIn(allCalendarEventStatuses, text);
}

QString toText(CalendarEventAvailability availability)
{
    switch (availability) {
    case CalendarEventAvailability::notSupported: return QStringLiteral("notSupported");
    case CalendarEventAvailability::busy: return QStringLiteral("busy");
    case CalendarEventAvailability::free: return QStringLiteral("free");
    case CalendarEventAvailability::tentative: return QStringLiteral("tentative");
    case CalendarEventAvailability::unavailable: return QStringLiteral("unavailable");
    }
    return {};
}

std::optional<CalendarEventAvailability> calendarEventAvailabilityFromText(QStringView text)
{
    return fromTextIn(allCalendarEventAvailabilities, text);
}

} // namespace kavel
