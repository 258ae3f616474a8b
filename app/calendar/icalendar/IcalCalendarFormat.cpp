/*
 * Serves the calendar format through libical: text goes straight to CalendarItemReader, and a
 * recurrence rule is unrolled by libical's iterator into a callback, one zoneless reading at a
 * time.
 */
#include "calendar/icalendar/IcalCalendarFormat.h"

#include "calendar/icalendar/CalendarItemReader.h"

namespace kavel {

const IcalCalendarFormat& IcalCalendarFormat::instance()
{
    static const IcalCalendarFormat format;
    return format;
}

std::optional<CalendarText> IcalCalendarFormat::readText(const QByteArray& text) const
{
    return CalendarItemReader::readText(text);
}

void IcalCalendarFormat::walkRule(const CalendarRecurrenceRule& rule, const CalendarTimeValue& first,
                                  const std::optional<CalendarTimeValue>& until,
                                  const std::optional<CalendarTimeValue>& near,
                                  const std::function<bool(QDate, int)>& take) const
{
    icalrecurrencetype walked = icalRule(rule);
    walked.until = until ? icalReading(*until) : icaltime_null_time();
    icalrecur_iterator* iterator = icalrecur_iterator_new(walked, icalReading(first));
    if (!iterator)
        return;
    // Has to come before the first next call, as it moves the point the walk begins from.
    if (near)
        icalrecur_iterator_set_start(iterator, icalReading(*near));
    for (;;) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        // The walk ends when the rule runs out or `take` returns false, which is what stops a rule
        // without an end. 09:30 arrives as 34200 seconds.
        if (icaltime_is_null_time(next) ||
            !take(QDate(next.year, next.month, next.day), next.hour * 3600 + next.minute * 60 + next.second))
            break;
    }
    icalrecur_iterator_free(iterator);
}

} // namespace kavel
