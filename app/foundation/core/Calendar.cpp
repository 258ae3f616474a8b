#include "foundation/core/Calendar.h"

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

Date Calendar::startOfDay(QDate day) const
{
    return Date::fromDateTime(day.startOfDay(m_zone));
}

namespace {

// Wall-clock seconds of `local` counted from the midnight of `day` (may exceed one day).
qint64 wallSecondsFrom(QDate day, const QDateTime& local)
{
    return qint64(local.time().msecsSinceStartOfDay() / 1000) + 86400 * day.daysTo(local.date());
}

} // namespace

Date Calendar::dateAt(QDate day, int hour, int minute, int second) const
{
    const Date start = startOfDay(day);
    const qint64 wanted = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    const qint64 startWall = wallSecondsFrom(day, localDateTime(start));
    // First try the offset that holds at the start of the day: that finds the first occurrence
    // of a repeated time. When the offset changed on the way, correct by the difference; when
    // the corrected time still does not exist, the time lies in a gap and the first candidate
    // (the wanted time moved forward by the gap's length) is the answer.
    const Date first = start.addingSeconds(double(wanted - startWall));
    const qint64 firstWall = wallSecondsFrom(day, localDateTime(first));
    if (firstWall == wanted)
        return first;
    const Date corrected = first.addingSeconds(double(wanted - firstWall));
    return wallSecondsFrom(day, localDateTime(corrected)) == wanted ? corrected : first;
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
