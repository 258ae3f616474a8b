#pragma once

#include "calendar/model/CalendarStoreEvent.h"
#include "calendar/system/CalendarItem.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QStringList>

#include <vector>

namespace kavel {

class CalendarFormat;

// Turns the calendar items both readers deliver into the events of a stretch of time. Series
// are expanded on their own wall clock (the format's rule walk over the plain reading), so that
// a series keeps its clock time over daylight-saving changes; every reading becomes an instant
// through the zone of its own TZID, floating readings and dates through the asked calendar. An
// event of a series is identified by its UID, "/" and its recurrence identifier; a single event
// by its UID alone.
class OccurrenceBuilder {
public:
    // The addresses under which the calendar knows its user; an attendee with one of them is the
    // current user. Empty where the calendar knows no address (files). Rules are walked through
    // `format`; without one through the program's, opened at the first rule (where it is
    // missing, a series has only the occurrences its start and dates give).
    explicit OccurrenceBuilder(QStringList userAddresses = {}, const CalendarFormat* format = nullptr);

    // The events of `item` that overlap [start, end) (an event without length counts when it
    // starts there), in the order of their recurrence, overrides last.
    std::vector<CalendarStoreEvent> occurrences(const CalendarItem& item, Date start, Date end,
                                                const Calendar& calendar) const;

private:
    CalendarStoreEvent event(const CalendarItemComponent& component, const QString& identifier, Date start,
                             Date end) const;

    QStringList m_userAddresses;
    const CalendarFormat* m_format;
};

} // namespace kavel
