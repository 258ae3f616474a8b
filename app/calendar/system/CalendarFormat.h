#pragma once

#include "calendar/system/CalendarItem.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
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

// The iCalendar side of reading calendars: texts into items, and the readings of recurrence
// rules. The program has it from its module kavelworklog-calendar-files, opened when the first
// calendar text is read or the first rule walked, so that a start without calendar files maps
// none of the iCalendar library. Thread-safe.
class CalendarFormat {
public:
    static constexpr const char* moduleName = "kavelworklog-calendar-files";
    static constexpr const char* entryName = "kavelCalendarFormat";

    virtual ~CalendarFormat() = default;

    // The events of an iCalendar text, their TZIDs resolved against its own VTIMEZONEs. None for
    // a text that holds no iCalendar object at all. Events without a UID are named by their
    // content alone, as the calendar server's are.
    virtual std::optional<CalendarText> readText(const QByteArray& text) const = 0;

    // Walks the readings `rule` gives a series whose first reading is `first`, in order, handing
    // each (its date and second of the day) to `take` until `take` returns false or the rule
    // ends. Plain readings throughout: `until` stands for the rule's UNTIL on the series' clock,
    // and `near`, where given, is a reading to begin the walk at instead of `first` (for a rule
    // without COUNT).
    virtual void walkRule(const CalendarRecurrenceRule& rule, const CalendarTimeValue& first,
                          const std::optional<CalendarTimeValue>& until, const std::optional<CalendarTimeValue>& near,
                          const std::function<bool(QDate, int)>& take) const = 0;

    // The program's, from its module (`module`; empty: moduleName); null when the module is
    // missing or does not open, with the loader's reason in `error` when given.
    static const CalendarFormat* program(const QString& module = {}, QString* error = nullptr);
};

} // namespace kavel
