#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QDate>
#include <QString>

#include <memory>

namespace kavel {

class CalendarZone;

// A DATE or DATE-TIME value as a calendar item writes it: the wall-clock reading and what that
// reading is relative to. UTC and zoned values name one instant wherever the day is asked;
// floating values and dates take the zone of the calendar a day is asked in.
struct CalendarTimeValue {
    enum class Kind { date, floating, utc, zoned };

    Kind kind = Kind::floating;
    QDate date;
    // Seconds after midnight of the reading; 0 for a date.
    int secondOfDay = 0;
    // Set exactly for zoned values.
    std::shared_ptr<const CalendarZone> zone;

    bool isDate() const { return kind == Kind::date; }
    bool isAbsolute() const { return kind == Kind::utc || kind == Kind::zoned; }

    // The instant of the reading; a date stands for the start of its day in `asked`.
    Date instant(const Calendar& asked) const;
    // The value of the same kind and zone whose reading is `instant`'s (a date: its day).
    CalendarTimeValue at(Date instant, const Calendar& asked) const;
    // The same kind and zone with another reading.
    CalendarTimeValue withReading(QDate day, int second) const;
    // The reading as seconds of a wall clock since 1970; orders readings of one zone.
    qint64 readingSeconds() const;
    // How an occurrence identifier writes the value: "YYYYMMDDTHHMMSSZ" in UTC for UTC and zoned
    // values, as written ("YYYYMMDD", "YYYYMMDDTHHMMSS") for dates and floating values.
    QString identifierText() const;

    friend bool operator==(const CalendarTimeValue&, const CalendarTimeValue&) = default;
};

} // namespace kavel
