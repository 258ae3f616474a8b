#include "calendar/icalendar/CalendarItemReader.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <algorithm>
#include <map>

namespace kavel {

namespace {

std::optional<QString> text(const char* value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

CalendarItemSpan spanOf(icaldurationtype d)
{
    const int sign = d.is_neg ? -1 : 1;
    return {sign * int(d.weeks * 7 + d.days), sign * double(d.hours * 3600 + d.minutes * 60 + d.seconds)};
}

bool isNegative(const CalendarItemSpan& span)
{
    return span.days < 0 || span.seconds < 0;
}

// An end before the start counts as none.
CalendarItemSpan spanBetween(const CalendarTimeValue& start, const std::optional<CalendarTimeValue>& end)
{
    const CalendarItemSpan none = start.isDate() ? CalendarItemSpan{1, 0} : CalendarItemSpan{};
    if (!end)
        return none;
    CalendarItemSpan span;
    if (start.isDate() && end->isDate()) {
        span.days = int(end->date.toJulianDay() - start.date.toJulianDay());
    } else if (start.isAbsolute() && end->isAbsolute()) {
        // Both name instants: the exact time between them, whichever zones they are written in.
        static const Calendar utc(QTimeZone::utc());
        span.seconds = end->instant(utc).secondsSince(start.instant(utc));
    } else {
        span.seconds = double(end->readingSeconds() - start.readingSeconds());
    }
    return isNegative(span) ? none : span;
}

std::optional<icaltimetype> timeOf(icalproperty* property)
{
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return std::nullopt;
    switch (icalvalue_isa(value)) {
    case ICAL_DATE_VALUE: return icalvalue_get_date(value);
    case ICAL_DATETIME_VALUE: return icalvalue_get_datetime(value);
    default: return std::nullopt;
    }
}

CalendarParticipantStatus participantStatus(icalproperty* attendee)
{
    icalparameter* parameter = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
    if (!parameter)
        return CalendarParticipantStatus::unknown;
    switch (icalparameter_get_partstat(parameter)) {
    case ICAL_PARTSTAT_NEEDSACTION: return CalendarParticipantStatus::pending;
    case ICAL_PARTSTAT_ACCEPTED: return CalendarParticipantStatus::accepted;
    case ICAL_PARTSTAT_DECLINED: return CalendarParticipantStatus::declined;
    case ICAL_PARTSTAT_TENTATIVE: return CalendarParticipantStatus::tentative;
    case ICAL_PARTSTAT_DELEGATED: return CalendarParticipantStatus::delegated;
    case ICAL_PARTSTAT_COMPLETED: return CalendarParticipantStatus::completed;
    case ICAL_PARTSTAT_INPROCESS: return CalendarParticipantStatus::inProcess;
    default: return CalendarParticipantStatus::unknown;
    }
}

CalendarEventStatus eventStatus(icalcomponent* event)
{
    if (!icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY))
        return CalendarEventStatus::none;
    switch (icalcomponent_get_status(event)) {
    case ICAL_STATUS_TENTATIVE: return CalendarEventStatus::tentative;
    case ICAL_STATUS_CONFIRMED: return CalendarEventStatus::confirmed;
    case ICAL_STATUS_CANCELLED: return CalendarEventStatus::cancelled;
    default: return CalendarEventStatus::none;
    }
}

CalendarEventAvailability availability(icalcomponent* event)
{
    icalproperty* transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY);
    if (!transp)
        return CalendarEventAvailability::busy;
    switch (icalproperty_get_transp(transp)) {
    case ICAL_TRANSP_TRANSPARENT:
    case ICAL_TRANSP_TRANSPARENTNOCONFLICT: return CalendarEventAvailability::free;
    default: return CalendarEventAvailability::busy;
    }
}

QString addressOf(const char* attendee)
{
    QString address = QString::fromUtf8(attendee ? attendee : "").trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    return address;
}

// A counted rule as one that ends at its last occurrence: a day read can then start the rule
// near the day instead of counting from the first occurrence. Rules that count beyond what is
// worth walking stay as they are.
icalrecurrencetype withoutCount(icalrecurrencetype rule, const CalendarTimeValue& start)
{
    constexpr int longestCount = 20'000;
    if (rule.count <= 0 || rule.count > longestCount)
        return rule;
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, icalReading(start));
    if (!iterator)
        return rule;
    icaltimetype last = icaltime_null_time();
    for (int i = 0; i < rule.count; ++i) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        last = next;
    }
    icalrecur_iterator_free(iterator);
    if (!icaltime_is_null_time(last)) {
        rule.count = 0;
        rule.until = last;
    }
    return rule;
}

icalcomponent* definitionIn(icalcomponent* calendar, const QString& tzid)
{
    for (icalcompiter it = icalcomponent_begin_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         icalcomponent* zone = icalcompiter_deref(&it); icalcompiter_next(&it)) {
        icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        if (id && QString::fromUtf8(icalproperty_get_tzid(id)) == tzid)
            return zone;
    }
    return nullptr;
}

std::optional<QString> calendarName(icalcomponent* calendar)
{
    for (icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(p), "X-WR-CALNAME") == 0)
            return text(icalproperty_get_x(p));
    }
    return std::nullopt;
}

// The names of a text's events without a UID. A name given twice in one text (an event copied
// whole) is numbered after the first.
class UnnamedNames {
public:
    QString next(icalcomponent* event)
    {
        const QString base = CalendarItemReader::contentUid(event);
        const int repeat = ++m_given[base];
        return repeat == 1 ? base : base + u'#' + QString::number(repeat);
    }

private:
    std::map<QString, int> m_given;
};

// The events of one VCALENDAR. A moved occurrence without a UID (an event with a RECURRENCE-ID)
// belongs to the series of the calendar's one series without a UID, as in an item file that holds
// one series; where there are several such series nothing says which, and it stands alone.
void readCalendar(icalcomponent* calendar, CalendarText& into, UnnamedNames& names)
{
    CalendarItemReader reader([calendar](const QString& tzid) { return definitionIn(calendar, tzid); });
    if (!into.name)
        into.name = calendarName(calendar);
    const auto moved = [](icalcomponent* event) {
        return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) != nullptr;
    };
    std::vector<icalcomponent*> events;
    std::vector<icalcomponent*> unnamedSeries;
    for (icalcompiter it = icalcomponent_begin_component(calendar, ICAL_VEVENT_COMPONENT);
         icalcomponent* event = icalcompiter_deref(&it); icalcompiter_next(&it)) {
        events.push_back(event);
        if (!icalcomponent_get_uid(event) && !moved(event))
            unnamedSeries.push_back(event);
    }
    icalcomponent* const onlySeries = unnamedSeries.size() == 1 ? unnamedSeries.front() : nullptr;
    const QString seriesName = onlySeries ? names.next(onlySeries) : QString();
    for (icalcomponent* event : events) {
        QString fallback;
        if (event == onlySeries || (onlySeries && !icalcomponent_get_uid(event) && moved(event)))
            fallback = seriesName;
        else if (!icalcomponent_get_uid(event))
            fallback = names.next(event);
        if (std::optional<CalendarItemComponent> component = reader.readEvent(event, fallback))
            into.components.push_back(std::move(*component));
    }
}

} // namespace

CalendarItemReader::CalendarItemReader(CalendarZoneResolver::Definitions definitions)
    : m_zones(std::move(definitions))
{
}

std::optional<CalendarText> CalendarItemReader::readText(const QByteArray& bytes)
{
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root)
        return std::nullopt;
    std::optional<CalendarText> result = CalendarText{};
    UnnamedNames names;
    switch (icalcomponent_isa(root)) {
    case ICAL_VCALENDAR_COMPONENT:
        result->calendar = true;
        readCalendar(root, *result, names);
        break;
    case ICAL_XROOT_COMPONENT:
        // Several calendars one after the other in one text.
        for (icalcompiter it = icalcomponent_begin_component(root, ICAL_VCALENDAR_COMPONENT);
             icalcomponent* calendar = icalcompiter_deref(&it); icalcompiter_next(&it)) {
            result->calendar = true;
            readCalendar(calendar, *result, names);
        }
        break;
    case ICAL_VEVENT_COMPONENT:
        if (std::optional<CalendarItemComponent> component =
                CalendarItemReader().readEvent(root, icalcomponent_get_uid(root) ? QString() : names.next(root)))
            result->components.push_back(std::move(*component));
        break;
    default: result.reset(); break;
    }
    icalcomponent_free(root);
    return result;
}

QString CalendarItemReader::contentUid(icalcomponent* event)
{
    icalcomponent* content = icalcomponent_new_clone(event);
    while (icalproperty* stamp = icalcomponent_get_first_property(content, ICAL_DTSTAMP_PROPERTY)) {
        icalcomponent_remove_property(content, stamp);
        icalproperty_free(stamp);
    }
    char* written = icalcomponent_as_ical_string_r(content);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(written ? written : ""));
    icalmemory_free_buffer(written);
    icalcomponent_free(content);
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<CalendarTimeValue> CalendarItemReader::timeValue(icaltimetype time, icalproperty* property)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    CalendarTimeValue value;
    value.date = QDate(time.year, time.month, time.day);
    if (!value.date.isValid())
        return std::nullopt;
    if (time.is_date) {
        value.kind = CalendarTimeValue::Kind::date;
        return value;
    }
    // A leap second reads as the second before it.
    value.secondOfDay = time.hour * 3600 + time.minute * 60 + std::min(time.second, 59);
    if (icaltime_is_utc(time)) {
        value.kind = CalendarTimeValue::Kind::utc;
    } else if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        value.zone = m_zones.zone(QString::fromUtf8(icalparameter_get_tzid(tzid)));
        // A zone nobody can resolve leaves the clock reading: floating is the closest guess.
        value.kind = value.zone ? CalendarTimeValue::Kind::zoned : CalendarTimeValue::Kind::floating;
    } else {
        value.kind = CalendarTimeValue::Kind::floating;
    }
    return value;
}

std::optional<CalendarTimeValue> CalendarItemReader::timeProperty(icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    const std::optional<icaltimetype> time = timeOf(property);
    return time ? timeValue(*time, property) : std::nullopt;
}

std::optional<CalendarItemComponent> CalendarItemReader::readEvent(icalcomponent* event, const QString& fallbackUid)
{
    std::optional<CalendarTimeValue> start = timeProperty(event, ICAL_DTSTART_PROPERTY);
    if (!start)
        return std::nullopt;
    CalendarItemComponent c;
    if (const char* uid = icalcomponent_get_uid(event))
        c.uid = QString::fromUtf8(uid);
    else
        c.uid = fallbackUid.isEmpty() ? contentUid(event) : fallbackUid;
    c.start = std::move(*start);
    c.recurrenceId = timeProperty(event, ICAL_RECURRENCEID_PROPERTY);

    if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        c.span = spanOf(icalproperty_get_duration(duration));
        if (isNegative(c.span))
            c.span = spanBetween(c.start, std::nullopt);
    } else {
        c.span = spanBetween(c.start, timeProperty(event, ICAL_DTEND_PROPERTY));
    }

    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.freq == ICAL_NO_RECURRENCE)
            continue;
        // The scale's text belongs to the property; only the Gregorian calendar is read.
        rule.rscale = nullptr;
        c.rules.push_back(recurrenceRule(withoutCount(rule, c.start)));
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
        if (!icaltime_is_null_time(value.time)) {
            if (std::optional<CalendarTimeValue> at = timeValue(value.time, p))
                c.recurrenceDates.push_back({std::move(*at), std::nullopt});
        } else if (std::optional<CalendarTimeValue> from = timeValue(value.period.start, p)) {
            std::optional<CalendarItemSpan> span;
            if (std::optional<CalendarTimeValue> to = timeValue(value.period.end, p))
                span = spanBetween(*from, to);
            else if (!icaldurationtype_is_null_duration(value.period.duration))
                span = spanOf(value.period.duration);
            c.recurrenceDates.push_back({std::move(*from), span});
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        if (std::optional<CalendarTimeValue> at = timeValue(icalproperty_get_exdate(p), p))
            c.exceptionDates.push_back(std::move(*at));
    }

    c.title = text(icalcomponent_get_summary(event));
    c.notes = text(icalcomponent_get_description(event));
    c.location = text(icalcomponent_get_location(event));
    if (icalproperty* url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY)) {
        const QUrl parsed(QString::fromUtf8(icalproperty_get_url(url)));
        if (parsed.isValid() && !parsed.isEmpty())
            c.url = parsed;
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        if (!c.attendees)
            c.attendees.emplace();
        c.attendees->push_back({addressOf(icalproperty_get_attendee(p)), participantStatus(p)});
    }
    c.status = eventStatus(event);
    c.availability = availability(event);
    return c;
}

icaltimetype icalReading(const CalendarTimeValue& value)
{
    icaltimetype t = icaltime_null_time();
    t.year = value.date.year();
    t.month = value.date.month();
    t.day = value.date.day();
    t.is_date = value.isDate() ? 1 : 0;
    if (!value.isDate()) {
        t.hour = value.secondOfDay / 3600;
        t.minute = value.secondOfDay / 60 % 60;
        t.second = value.secondOfDay % 60;
    }
    return t;
}

namespace {

// libical ends a list of BY values early with this mark, or not at all when the list is full.
template <std::size_t size>
std::vector<int> valuesOf(const short (&values)[size])
{
    std::vector<int> list;
    for (std::size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        list.push_back(values[i]);
    return list;
}

template <std::size_t size>
void fillValues(short (&into)[size], const std::vector<int>& values)
{
    std::fill(std::begin(into), std::end(into), short(ICAL_RECURRENCE_ARRAY_MAX));
    std::copy_n(values.begin(), std::min(values.size(), size), into);
}

// Our frequencies and skips are libical's, in its order.
static_assert(int(CalendarRecurrenceRule::Frequency::yearly) == ICAL_YEARLY_RECURRENCE);
static_assert(int(CalendarRecurrenceRule::Skip::undefined) == ICAL_SKIP_UNDEFINED);

} // namespace

CalendarRecurrenceRule recurrenceRule(const icalrecurrencetype& rule)
{
    CalendarRecurrenceRule r;
    r.frequency = static_cast<CalendarRecurrenceRule::Frequency>(rule.freq);
    if (!icaltime_is_null_time(rule.until)) {
        CalendarTimeValue until;
        until.date = QDate(rule.until.year, rule.until.month, rule.until.day);
        until.secondOfDay = rule.until.hour * 3600 + rule.until.minute * 60 + rule.until.second;
        until.kind = rule.until.is_date         ? CalendarTimeValue::Kind::date
                     : icaltime_is_utc(rule.until) ? CalendarTimeValue::Kind::utc
                                                   : CalendarTimeValue::Kind::floating;
        r.until = until;
    }
    r.count = rule.count;
    r.interval = rule.interval;
    r.weekStart = rule.week_start;
    r.bySecond = valuesOf(rule.by_second);
    r.byMinute = valuesOf(rule.by_minute);
    r.byHour = valuesOf(rule.by_hour);
    r.byDay = valuesOf(rule.by_day);
    r.byMonthDay = valuesOf(rule.by_month_day);
    r.byYearDay = valuesOf(rule.by_year_day);
    r.byWeekNumber = valuesOf(rule.by_week_no);
    r.byMonth = valuesOf(rule.by_month);
    r.bySetPosition = valuesOf(rule.by_set_pos);
    r.skip = static_cast<CalendarRecurrenceRule::Skip>(rule.skip);
    return r;
}

icalrecurrencetype icalRule(const CalendarRecurrenceRule& r)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = static_cast<icalrecurrencetype_frequency>(r.frequency);
    if (r.until) {
        rule.until = icalReading(*r.until);
        if (r.until->kind == CalendarTimeValue::Kind::utc)
            rule.until.zone = icaltimezone_get_utc_timezone();
    }
    rule.count = r.count;
    rule.interval = short(r.interval);
    rule.week_start = static_cast<icalrecurrencetype_weekday>(r.weekStart);
    fillValues(rule.by_second, r.bySecond);
    fillValues(rule.by_minute, r.byMinute);
    fillValues(rule.by_hour, r.byHour);
    fillValues(rule.by_day, r.byDay);
    fillValues(rule.by_month_day, r.byMonthDay);
    fillValues(rule.by_year_day, r.byYearDay);
    fillValues(rule.by_week_no, r.byWeekNumber);
    fillValues(rule.by_month, r.byMonth);
    fillValues(rule.by_set_pos, r.bySetPosition);
    rule.rscale = nullptr;
    rule.skip = static_cast<icalrecurrencetype_skip>(r.skip);
    return rule;
}

} // namespace kavel
