#pragma once

#include "calendar/icalendar/CalendarZoneResolver.h"
#include "calendar/system/CalendarFormat.h"

#include <QByteArray>
#include <QString>

#include <libical/ical.h>

#include <optional>
#include <vector>

namespace kavel {

// Reads VEVENTs out of libical into plain values. A VEVENT without a usable start is left out;
// everything else of it that is missing or broken reads as absent.
class CalendarItemReader {
public:
    explicit CalendarItemReader(CalendarZoneResolver::Definitions definitions = {});

    // The events of an iCalendar text, their TZIDs resolved against its own VTIMEZONEs. None for
    // a text that holds no iCalendar object at all.
    // Events without a UID are named by contentUid, an event copied whole numbered after the first.
    static std::optional<CalendarText> readText(const QByteArray& text);

    // One VEVENT; none without a usable start. `fallbackUid` stands in for a missing UID, and
    // without one the event's content names it (contentUid).
    std::optional<CalendarItemComponent> readEvent(icalcomponent* event, const QString& fallbackUid = {});

    // The name of an event without a UID: a hash of all its content but DTSTAMP (when the text
    // was written, not what it says). Nothing of where the event came from goes in, so that a
    // calendar file and the calendar server, which knows no file, name one event alike.
    static QString contentUid(icalcomponent* event);

private:
    std::optional<CalendarTimeValue> timeValue(icaltimetype time, icalproperty* property);
    std::optional<CalendarTimeValue> timeProperty(icalcomponent* event, icalproperty_kind kind);

    CalendarZoneResolver m_zones;
};

// The plain reading of a value as libical's rule iterator takes it: no zone, a date or a time.
icaltimetype icalReading(const CalendarTimeValue& value);
// A rule as the calendar item keeps it, and back as libical takes it (without a scale).
CalendarRecurrenceRule recurrenceRule(const icalrecurrencetype& rule);
icalrecurrencetype icalRule(const CalendarRecurrenceRule& rule);

} // namespace kavel
