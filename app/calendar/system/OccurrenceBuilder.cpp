#include "calendar/system/OccurrenceBuilder.h"

#include "calendar/system/CalendarFormat.h"

#include <algorithm>
#include <map>
#include <set>

namespace kavel {

namespace {

// Rules that never stop (or count to millions) are cut here; a day never needs more.
constexpr int maximumSteps = 200'000;
// Beyond any UTC offset: readings of a zone lie within this distance of the instants they name.
constexpr double readingReach = 26 * 3600.0;

using Kind = CalendarTimeValue::Kind;

Date endOf(const CalendarTimeValue& start, Date startInstant, const CalendarItemSpan& span, const Calendar& calendar)
{
    Date end = startInstant;
    if (span.days != 0)
        end = start.withReading(start.date.addDays(span.days), start.secondOfDay).instant(calendar);
    end = end.addingSeconds(span.seconds);
    return std::max(end, startInstant);
}

bool overlaps(Date eventStart, Date eventEnd, Date start, Date end)
{
    return eventStart < end && (eventEnd > start || (eventEnd == eventStart && eventStart >= start));
}

// A value written against the series' start, in the series' own kind: a recurrence identifier
// or an exception date that a writer put in UTC for a zoned series (or the other way round)
// still names the same occurrence.
CalendarTimeValue inSeries(const CalendarTimeValue& value, const CalendarTimeValue& series, const Calendar& calendar)
{
    if (series.isDate())
        return series.withReading(value.isAbsolute() ? series.at(value.instant(calendar), calendar).date : value.date, 0);
    if (value.isDate())
        return series.withReading(value.date, series.secondOfDay);
    if (value.isAbsolute() == series.isAbsolute())
        return value;
    if (series.isAbsolute())
        return series.withReading(value.date, value.secondOfDay);
    return series.at(value.instant(calendar), calendar);
}

// UNTIL on the series' own clock. The walk compares plain readings, so an UNTIL in UTC for a
// zoned (or floating) start is moved to that start's clock first; a date as UNTIL of a series
// with clock times takes in its whole day.
CalendarTimeValue untilReading(const CalendarTimeValue& value, const CalendarTimeValue& start, const Calendar& calendar)
{
    if (start.isDate())
        return start.withReading(value.isAbsolute() ? start.at(value.instant(calendar), calendar).date : value.date, 0);
    if (value.isDate())
        return start.withReading(value.date, 86399);
    if (value.isAbsolute())
        return start.at(value.instant(calendar), calendar);
    return start.withReading(value.date, value.secondOfDay);
}

struct Window {
    qint64 from = 0;
    qint64 to = 0;
    bool contains(const CalendarTimeValue& v) const
    {
        const qint64 s = v.readingSeconds();
        return s >= from && s <= to;
    }
};

// The readings of the series' rules, generously around the asked stretch.
void ruleReadings(const CalendarFormat& format, const CalendarItemComponent& master, const CalendarRecurrenceRule& rule,
                  const Window& window, const Calendar& calendar, std::vector<CalendarTimeValue>& into)
{
    std::optional<CalendarTimeValue> until;
    if (rule.until)
        until = untilReading(*rule.until, master.start, calendar);
    // Without COUNT the walk can start near the stretch instead of walking from the first
    // occurrence: a daily series begun ten years ago costs no more than one begun last week.
    std::optional<CalendarTimeValue> near;
    if (rule.count == 0 && window.from > master.start.readingSeconds()) {
        const qint64 days = window.from >= 0 ? window.from / 86400 : -((-window.from + 86399) / 86400);
        near = master.start.withReading(QDate::fromJulianDay(days + 2440588), int(window.from - days * 86400));
    }
    int steps = 0;
    format.walkRule(rule, master.start, until, near, [&](QDate date, int second) {
        const CalendarTimeValue value = master.start.withReading(date, second);
        if (value.readingSeconds() > window.to)
            return false;
        if (window.contains(value))
            into.push_back(value);
        return ++steps < maximumSteps;
    });
}

} // namespace

OccurrenceBuilder::OccurrenceBuilder(QStringList userAddresses, const CalendarFormat* format)
    : m_userAddresses(std::move(userAddresses)), m_format(format)
{
}

CalendarStoreEvent OccurrenceBuilder::event(const CalendarItemComponent& component, const QString& identifier,
                                            Date start, Date end) const
{
    CalendarStoreEvent e;
    e.eventIdentifier = identifier;
    e.calendarItemIdentifier = component.uid;
    e.title = component.title;
    e.notes = component.notes;
    e.startDate = start;
    e.endDate = end;
    e.isAllDay = component.start.isDate();
    e.location = component.location;
    e.url = component.url;
    if (component.attendees) {
        e.attendees.emplace();
        for (const CalendarItemAttendee& a : *component.attendees) {
            const bool isUser = !a.address.isEmpty() && m_userAddresses.contains(a.address, Qt::CaseInsensitive);
            e.attendees->push_back({isUser, a.status});
        }
    }
    e.status = component.status;
    e.availability = component.availability;
    return e;
}

std::vector<CalendarStoreEvent> OccurrenceBuilder::occurrences(const CalendarItem& item, Date start, Date end,
                                                               const Calendar& calendar) const
{
    std::vector<CalendarStoreEvent> events;
    const auto add = [&](const CalendarItemComponent& c, const CalendarTimeValue& at, const CalendarItemSpan& span,
                         const QString& identifier) {
        const Date from = at.instant(calendar);
        const Date to = endOf(at, from, span, calendar);
        if (overlaps(from, to, start, end))
            events.push_back(event(c, identifier, from, to));
    };

    if (!item.isSeries()) {
        if (item.master)
            add(*item.master, item.master->start, item.master->span, item.uid);
        return events;
    }

    const CalendarItemComponent* series = item.master && item.master->isRecurring() ? &*item.master : nullptr;
    // What names an occurrence: its recurrence identifier on the series' clock.
    const auto key = [&](const CalendarTimeValue& v) {
        return (series ? inSeries(v, series->start, calendar) : v).identifierText();
    };
    std::set<QString> overridden;
    for (const CalendarItemComponent& o : item.overrides)
        overridden.insert(key(*o.recurrenceId));

    if (series) {
        double reach = series->span.days * 86400.0 + series->span.seconds;
        for (const CalendarRecurrenceDate& r : series->recurrenceDates) {
            if (r.span)
                reach = std::max(reach, r.span->days * 86400.0 + r.span->seconds);
        }
        const Window window{series->start.at(start.addingSeconds(-reach - readingReach), calendar).readingSeconds(),
                            series->start.at(end.addingSeconds(readingReach), calendar).readingSeconds()};

        std::vector<std::pair<CalendarTimeValue, CalendarItemSpan>> candidates;
        std::vector<CalendarTimeValue> readings;
        // The start is an occurrence even where the rules would not produce it.
        if (window.contains(series->start))
            readings.push_back(series->start);
        if (!series->rules.empty()) {
            if (const CalendarFormat* format = m_format ? m_format : CalendarFormat::program()) {
                for (const CalendarRecurrenceRule& rule : series->rules)
                    ruleReadings(*format, *series, rule, window, calendar, readings);
            }
        }
        for (const CalendarTimeValue& r : readings)
            candidates.emplace_back(r, series->span);
        const Date earliest = start.addingSeconds(-reach - readingReach);
        const Date latest = end.addingSeconds(readingReach);
        for (const CalendarRecurrenceDate& r : series->recurrenceDates) {
            const Date at = r.start.instant(calendar);
            if (at >= earliest && at <= latest)
                candidates.emplace_back(r.start, r.span.value_or(series->span));
        }

        std::set<QString> excluded;
        std::set<QDate> excludedDays;
        for (const CalendarTimeValue& ex : series->exceptionDates) {
            if (ex.isDate() && !series->start.isDate())
                excludedDays.insert(ex.date);
            else
                excluded.insert(key(ex));
        }
        std::sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
            return a.first.instant(calendar) < b.first.instant(calendar);
        });
        // The day an occurrence falls on by the series' own clock.
        const auto seriesDay = [&](const CalendarTimeValue& at) {
            return at.kind == series->start.kind ? at.date : series->start.at(at.instant(calendar), calendar).date;
        };
        std::set<QString> seen;
        for (const auto& [at, span] : candidates) {
            const QString id = key(at);
            if (!seen.insert(id).second || excluded.contains(id) || overridden.contains(id) ||
                (!excludedDays.empty() && excludedDays.contains(seriesDay(at))))
                continue;
            add(*series, at, span, item.uid + u'/' + id);
        }
    } else if (item.master) {
        add(*item.master, item.master->start, item.master->span, item.uid);
    }

    for (const CalendarItemComponent& o : item.overrides)
        add(o, o.start, o.span, item.uid + u'/' + key(*o.recurrenceId));
    return events;
}

} // namespace kavel
