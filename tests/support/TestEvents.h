#pragma once

#include "calendar/model/CalendarEventSnapshot.h"

namespace kavel::test {

// The event "id", titled the same, from start to end, with an optional note; its availability
// known, as a calendar reports it.
inline CalendarEventSnapshot meeting(const char* id, Date start, Date end, QString note = {})
{
    CalendarEventSnapshot e;
    e.identifier = QString::fromUtf8(id);
    e.title = QString::fromUtf8(id);
    e.startDate = start;
    e.endDate = end;
    e.note = std::move(note);
    e.isAvailabilityKnown = true;
    return e;
}

} // namespace kavel::test
