#pragma once

#include "foundation/core/Date.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace kavel {

// ISO 8601 week: Monday first, the first week holds at least four days of the year.
struct IsoWeek {
    int year = 0;
    int week = 0;
    friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
};

// The one calendar helper: Gregorian days, weekdays and minutes of day in one time zone.
// Weekday numbers are 1 = Sunday, 2 = Monday ... 7 = Saturday throughout our API; the conversion
// from Qt's Monday = 1 happens only here.
class Calendar {
public:
    explicit Calendar(QTimeZone zone = QTimeZone::systemTimeZone());

    const QTimeZone& timeZone() const { return m_zone; }

    // The calendar day (in this zone) that contains the instant.
    QDate localDate(Date instant) const;
    QDateTime localDateTime(Date instant) const;
    // The first instant of a calendar day. Where the clocks skip midnight this is the end of the
    // gap; where they repeat it, the first of the two midnights. None for a day the zone skipped
    // altogether (crossing the date line) and for days beyond what a date can hold.
    std::optional<Date> firstInstant(QDate day) const;
    // As firstInstant, but a skipped day starts where the next existing day does, so that every
    // day has a start and no day lasts less than nothing.
    Date startOfDay(QDate day) const;
    Date startOfDay(Date instant) const { return startOfDay(localDate(instant)); }
    // Start of the day `days` calendar days after the day of `instant` (negative goes back).
    Date startOfDay(Date instant, int days) const { return startOfDay(localDate(instant).addDays(days)); }
    // The instant of a wall-clock minute of a day. A minute that a DST gap skips moves forward by
    // the gap; a repeated minute takes its first occurrence. The result never leaves the day: it
    // lies between the day's start and the next day's start, and 1440 gives the next day's start.
    Date date(QDate day, std::int64_t minuteOfDay) const;
    Date dateAt(QDate day, int hour, int minute, int second = 0) const;
    // The instant a wall-clock reading of a day stands for, where it may leave the day: a reading
    // the clocks skip keeps the offset from before the gap, also on a day the zone skipped
    // altogether; a repeated one takes its first instant.
    Date wallClockInstant(QDate day, std::int64_t secondOfDay) const;

    bool isSameDay(Date a, Date b) const { return localDate(a) == localDate(b); }
    // 1 = Sunday ... 7 = Saturday.
    int weekday(Date instant) const { return weekday(localDate(instant)); }
    static int weekday(QDate day);
    int hour(Date instant) const;
    int minute(Date instant) const;
    // Hour x 60 + minute: seconds are dropped, midnight is 0 (never 1440).
    std::int64_t minuteOfDay(Date instant) const;
    // Seconds the day lasts (86400 except on DST change days; 0 for a skipped day).
    double dayLength(QDate day) const;

    static IsoWeek isoWeek(QDate day);
    // Monday of the ISO week that holds `day`.
    static QDate startOfIsoWeek(QDate day);
    // Qt's day of week (Monday = 1) to ours (Sunday = 1), and back.
    static int weekdayFromQt(int qtDayOfWeek) { return qtDayOfWeek % 7 + 1; }
    static int qtDayOfWeek(int weekday) { return (weekday + 5) % 7 + 1; }
    // The seven short weekday names of the locale, Sunday first (index weekday - 1).
    static QStringList shortWeekdaySymbols(const QLocale& locale);

    friend bool operator==(const Calendar& a, const Calendar& b) { return a.m_zone == b.m_zone; }

private:
    QTimeZone m_zone;
};

} // namespace kavel
