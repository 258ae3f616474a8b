#pragma once

#include "calendar/system/CalendarItem.h"
#include "calendar/system/CalendarZoneResolver.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kavel {

// What one iCalendar text holds: the calendar's name (X-WR-CALNAME) and its events.
struct CalendarText {
    // Whether the text held a VCALENDAR, as a file of calendar data does (a bare VEVENT is none).
    bool calendar = false;
    std::optional<QString> name;
    std::vector<CalendarItemComponent> components;
};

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

} // namespace kavel
