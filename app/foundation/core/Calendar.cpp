#include "foundation/core/Calendar.h"

#include <algorithm>

namespace kavel {

Calendar::Calendar(QTimeZone zone) : m_zone(zone.isValid() ? std::move(zone) : QTimeZone::utc()) {}

QDateTime Calendar::localDateTime(Date instant) const
{
    return instant.toDateTime().toTimeZone(m_zone);
}

QDate Calendar::localDate(Date instant) const
{
    return localDateTime(instant).date();
}

namespace {

// Farther than any UTC offset the tz database has used (about 15 hours either way): every
// instant that shows a given wall-clock reading lies within this distance of the reading.
constexpr qint64 offsetReach = 26 * 3600;
// Days from 1970 whose wall-clock seconds stay exact in a double and within what QDateTime holds.
constexpr qint64 dayReach = 100'000'000'000;
constexpr qint64 unixEpochJulianDay = 2440588;

QDateTime utcAt(qint64 unixSeconds)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
}

// Where a wall-clock reading (seconds from 1970-01-01 00:00 on the zone's clock) first shows up
// on the time line.
struct WallClockHit {
    // Unix seconds: the first instant that reads `wall`, or the end of the gap `wall` lies in,
    // whichever comes first.
    qint64 instant = 0;
    qint64 reading = 0; // what the clock reads at `instant`
    bool inGap = false;
    qint64 offsetBeforeGap = 0; // the offset that held up to the gap, when inGap
};

WallClockHit firstAtOrAfter(const QTimeZone& zone, qint64 wall)
{
    // The time line around the reading, cut at each transition into stretches of one offset;
    // walking them in order finds the earliest match.
    qint64 stretchStart = wall - offsetReach;
    qint64 offset = zone.offsetFromUtc(utcAt(stretchStart));
    const QTimeZone::OffsetDataList transitions =
        zone.hasTransitions() ? zone.transitions(utcAt(stretchStart + 1), utcAt(wall + offsetReach))
                              : QTimeZone::OffsetDataList();
    for (const QTimeZone::OffsetData& transition : transitions) {
        const qint64 at = transition.atUtc.toSecsSinceEpoch();
        const qint64 next = transition.offsetFromUtc;
        if (at <= stretchStart) {
            offset = next;
            continue;
        }
        const qint64 candidate = wall - offset;
        if (candidate >= stretchStart && candidate < at)
            return {candidate, wall, false, 0};
        if (next > offset && at + offset <= wall && wall < at + next)
            return {at, at + next, true, offset};
        stretchStart = at;
        offset = next;
    }
    return {wall - offset, wall, false, 0};
}

// Wall-clock seconds of a day's midnight, or none for days out of reach.
std::optional<qint64> wallMidnight(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    const qint64 days = day.toJulianDay() - unixEpochJulianDay;
    if (days < -dayReach || days > dayReach)
        return std::nullopt;
    return days * 86400;
}

Date unixDate(qint64 seconds)
{
    return Date::fromUnixSeconds(double(seconds));
}

} // namespace

std::optional<Date> Calendar::firstInstant(QDate day) const
{
    const std::optional<qint64> midnight = wallMidnight(day);
    if (!midnight)
        return std::nullopt;
    const WallClockHit hit = firstAtOrAfter(m_zone, *midnight);
    // A gap that runs past the whole day means the zone skipped it.
    if (hit.reading >= *midnight + 86400)
        return std::nullopt;
    // Far enough out, Qt's conversions no longer agree on the day.
    const Date first = unixDate(hit.instant);
    if (localDate(first) != day)
        return std::nullopt;
    return first;
}

Date Calendar::startOfDay(QDate day) const
{
    if (const std::optional<qint64> midnight = wallMidnight(day))
        return unixDate(firstAtOrAfter(m_zone, *midnight).instant);
    // Out of reach: the day's midnight in UTC, far from any day a caller can form.
    return Date::fromUnixSeconds((double(day.toJulianDay()) - double(unixEpochJulianDay)) * 86400.0);
}

Date Calendar::wallClockInstant(QDate day, std::int64_t secondOfDay) const
{
    const std::optional<qint64> midnight = wallMidnight(day);
    if (!midnight)
        return startOfDay(day);
    const qint64 wanted = *midnight + secondOfDay;
    const WallClockHit hit = firstAtOrAfter(m_zone, wanted);
    // A skipped reading keeps the offset from before the gap, which moves it forward by the gap.
    return unixDate(hit.inGap ? wanted - hit.offsetBeforeGap : hit.instant);
}

Date Calendar::dateAt(QDate day, int hour, int minute, int second) const
{
    const qint64 wanted = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    Date result = wallClockInstant(day, wanted);
    if (wallMidnight(day) && wanted >= 0 && wanted < 86400) {
        // A gap at the end of the day would carry the reading into the next day.
        result = std::clamp(result, startOfDay(day), startOfDay(day.addDays(1)));
    }
    return result;
}

Date Calendar::date(QDate day, std::int64_t minuteOfDay) const
{
    if (minuteOfDay < 0 || minuteOfDay >= 1440) {
        const std::int64_t days = minuteOfDay >= 0 ? minuteOfDay / 1440 : -((-minuteOfDay + 1439) / 1440);
        return date(day.addDays(days), minuteOfDay - days * 1440);
    }
    return dateAt(day, int(minuteOfDay / 60), int(minuteOfDay % 60));
}

int Calendar::weekday(QDate day)
{
    return weekdayFromQt(day.dayOfWeek());
}

QStringList Calendar::shortWeekdaySymbols(const QLocale& locale)
{
    QStringList names;
    for (int weekday = 1; weekday <= 7; ++weekday)
        names.append(locale.dayName(qtDayOfWeek(weekday), QLocale::ShortFormat));
    return names;
}

int Calendar::hour(Date instant) const
{
    return localDateTime(instant).time().hour();
}

int Calendar::minute(Date instant) const
{
    return localDateTime(instant).time().minute();
}

std::int64_t Calendar::minuteOfDay(Date instant) const
{
    const QTime t = localDateTime(instant).time();
    return std::int64_t(t.hour()) * 60 + t.minute();
}

double Calendar::dayLength(QDate day) const
{
    return startOfDay(day.addDays(1)).secondsSince(startOfDay(day));
}

IsoWeek Calendar::isoWeek(QDate day)
{
    int year = 0;
    const int week = day.weekNumber(&year);
    return {year, week};
}

QDate Calendar::startOfIsoWeek(QDate day)
{
    return day.addDays(1 - day.dayOfWeek());
}

} // namespace kavel
