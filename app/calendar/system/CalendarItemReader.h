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

// How the events of a text that have no UID are named. An item file of a calendar folder holds
// one item and is named after it: its events take the file's name. A calendar file holds many:
// each takes a name made from its own content and the file's name, which stays when the file
// moves and holds nothing of where it lies.
struct UnnamedEvents {
    QString fileName;
    bool fileNamesTheItem = false;
};

// Reads VEVENTs out of libical into plain values. A VEVENT without a usable start is left out;
// everything else of it that is missing or broken reads as absent.
class CalendarItemReader {
public:
    explicit CalendarItemReader(CalendarZoneResolver::Definitions definitions = {});

    // The events of an iCalendar text, their TZIDs resolved against its own VTIMEZONEs. None for
    // a text that holds no iCalendar object at all.
    static std::optional<CalendarText> readText(const QByteArray& text, const UnnamedEvents& unnamed = {});

    // One VEVENT; none without a usable start. `fallbackUid` stands in for a missing UID, and
    // without one the event's content names it (contentUid).
    std::optional<CalendarItemComponent> readEvent(icalcomponent* event, const QString& fallbackUid = {});

    // The name of an event without a UID: a hash of all its content but DTSTAMP (when the text
    // was written, not what it says) and of the name of the file that holds it, if any.
    static QString contentUid(icalcomponent* event, const QString& fileName = {});

private:
    std::optional<CalendarTimeValue> timeValue(icaltimetype time, icalproperty* property);
    std::optional<CalendarTimeValue> timeProperty(icalcomponent* event, icalproperty_kind kind);

    CalendarZoneResolver m_zones;
};

} // namespace kavel
