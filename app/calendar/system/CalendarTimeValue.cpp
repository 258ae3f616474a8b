/*
 * Converts calendar values between wall-clock readings and instants, and writes them as identifier
 * text. Each conversion branches on the kind: dates and floating values use the calendar passed
 * in, UTC values plain day arithmetic, and zoned values their own zone, which must be set.
 */
#include "calendar/system/CalendarTimeValue.h"

#include "calendar/system/CalendarZone.h"

#include <QDateTime>

#include <cmath>

namespace kavel {

namespace {

constexpr qint64 unixEpochJulianDay = 2440588;

QString readingText(QDate date, int secondOfDay)
{
    // A second of the day of 5025 is written as 012345.
    return QStringLiteral("%1%2%3T%4%5%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
}

std::pair<QDate, int> utcReading(Date instant)
{
    // Rounds down, also before 1970: half a second before the epoch becomes -1, not 0.
    const qint64 unix = qint64(std::floor(instant.unixSeconds()));
    // Integer division rounds towards zero, so negative values are rounded down by hand: -1 gives
    // day -1 and second 86399, that is 23:59:59 on 1969-12-31.
    const qint64 days = unix >= 0 ? unix / 86400 : -((-unix + 86399) / 86400);
    return {QDate::fromJulianDay(days + unixEpochJulianDay), int(unix - days * 86400)};
}

} // namespace

Date CalendarTimeValue::instant(const Calendar& asked) const
{
    switch (kind) {
    case Kind::date: return asked.startOfDay(date);
    case Kind::floating: return asked.dateAt(date, secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    case Kind::utc:
        return Date::fromUnixSeconds(double((date.toJulianDay() - unixEpochJulianDay) * 86400 + secondOfDay));
    case Kind::zoned: return zone->instant(date, secondOfDay);
    }
    return {};
}

CalendarTimeValue CalendarTimeValue::at(Date instant, const Calendar& asked) const
{
    // Starting from a copy keeps kind and zone; only the reading is replaced.
    CalendarTimeValue value = *this;
    switch (kind) {
    case Kind::date: value.date = asked.localDate(instant); break;
    case Kind::floating: {
        const QDateTime local = asked.localDateTime(instant);
        value.date = local.date();
        value.secondOfDay = local.time().msecsSinceStartOfDay() / 1000;
        break;
    }
    case Kind::utc: std::tie(value.date, value.secondOfDay) = utcReading(instant); break;
    case Kind::zoned: std::tie(value.date, value.secondOfDay) = zone->reading(instant); break;
    }
    return value;
}

CalendarTimeValue CalendarTimeValue::withReading(QDate day, int second) const
{
    CalendarTimeValue value = *this;
    value.date = day;
    // Dates keep second 0, so that two values for the same day compare equal.
    value.secondOfDay = kind == Kind::date ? 0 : second;
    return value;
}

qint64 CalendarTimeValue::readingSeconds() const
{
    // The zone is left out, so the result is an instant only for UTC values.
    return (date.toJulianDay() - unixEpochJulianDay) * 86400 + secondOfDay;
}

QString CalendarTimeValue::identifierText() const
{
    switch (kind) {
    case Kind::date:
        return QStringLiteral("%1%2%3")
            .arg(date.year(), 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    case Kind::floating: return readingText(date, secondOfDay);
    case Kind::utc: return readingText(date, secondOfDay) + u'Z';
    case Kind::zoned: {
        // Converted to UTC, so that equal instants from different zones give the same text.
        const auto [day, second] = utcReading(zone->instant(date, secondOfDay));
        return readingText(day, second) + u'Z';
    }
    }
    return {};
}

} // namespace kavel
