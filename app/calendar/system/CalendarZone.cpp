#include "calendar/system/CalendarZone.h"

#include "foundation/core/Calendar.h"

namespace kavel {

namespace {

class TimeZoneCalendarZone final : public CalendarZone {
public:
    explicit TimeZoneCalendarZone(const QTimeZone& zone) : m_calendar(zone) {}

    Date instant(QDate date, int secondOfDay) const override
    {
        // Not clamped to the day: a reading on a day the zone skipped is an instant of the day after.
        return m_calendar.wallClockInstant(date, secondOfDay);
    }

    std::pair<QDate, int> reading(Date instant) const override
    {
        const QDateTime local = m_calendar.localDateTime(instant);
        return {local.date(), local.time().msecsSinceStartOfDay() / 1000};
    }

private:
    Calendar m_calendar;
};

} // namespace

std::shared_ptr<const CalendarZone> CalendarZone::fromTimeZone(const QTimeZone& zone)
{
    return std::make_shared<TimeZoneCalendarZone>(zone);
}

} // namespace kavel
