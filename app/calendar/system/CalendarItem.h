#pragma once

#include "calendar/model/CalendarStoreEvent.h"
#include "calendar/system/CalendarTimeValue.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace kavel {

// How long an event lasts from its start. Days are nominal (added on the wall clock, so a day
// over a daylight-saving change keeps its clock time); seconds are exact.
struct CalendarItemSpan {
    int days = 0;
    double seconds = 0;

    friend bool operator==(const CalendarItemSpan&, const CalendarItemSpan&) = default;
};

// An extra occurrence of a series; a PERIOD value brings its own length.
struct CalendarRecurrenceDate {
    CalendarTimeValue start;
    std::optional<CalendarItemSpan> span;
};

// A recurrence rule (RRULE) of a series, its parts as iCalendar writes them. A BYDAY value is a
// weekday (1 Sunday ... 7 Saturday) plus eight times its position (negative from the end, 0 for
// every such day); a leap month of BYMONTH has 0x1000 added.
struct CalendarRecurrenceRule {
    enum class Frequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };
    enum class Skip { backward, forward, omit, undefined };

    Frequency frequency = Frequency::daily;
    // A date, or a reading in UTC or floating; absent for a rule without UNTIL.
    std::optional<CalendarTimeValue> until;
    // 0 for a rule without COUNT.
    int count = 0;
    int interval = 1;
    // WKST: 1 Sunday ... 7 Saturday, 0 for none given.
    int weekStart = 2;
    std::vector<int> bySecond;
    std::vector<int> byMinute;
    std::vector<int> byHour;
    std::vector<int> byDay;
    std::vector<int> byMonthDay;
    std::vector<int> byYearDay;
    std::vector<int> byWeekNumber;
    std::vector<int> byMonth;
    std::vector<int> bySetPosition;
    Skip skip = Skip::omit;

    friend bool operator==(const CalendarRecurrenceRule&, const CalendarRecurrenceRule&) = default;
};

struct CalendarItemAttendee {
    // The address without "mailto:".
    QString address;
    CalendarParticipantStatus status = CalendarParticipantStatus::unknown;
};

// One VEVENT, with what the snapshots take from it already read out of the calendar text.
struct CalendarItemComponent {
    QString uid;
    // Set for an override of one occurrence of a series.
    std::optional<CalendarTimeValue> recurrenceId;
    CalendarTimeValue start;
    CalendarItemSpan span;
    std::vector<CalendarRecurrenceRule> rules;
    std::vector<CalendarRecurrenceDate> recurrenceDates;
    std::vector<CalendarTimeValue> exceptionDates;

    std::optional<QString> title;
    std::optional<QString> notes;
    std::optional<QString> location;
    std::optional<QUrl> url;
    std::optional<std::vector<CalendarItemAttendee>> attendees;
    CalendarEventStatus status = CalendarEventStatus::none;
    CalendarEventAvailability availability = CalendarEventAvailability::busy;

    bool isRecurring() const { return !rules.empty() || !recurrenceDates.empty(); }
};

// Every component of one UID in one calendar: the event or series, and the overrides of single
// occurrences (which may come without their series).
struct CalendarItem {
    QString uid;
    std::optional<CalendarItemComponent> master;
    std::vector<CalendarItemComponent> overrides;

    bool isSeries() const { return !overrides.empty() || (master && master->isRecurring()); }

    // Groups components by UID in the order their UIDs first appear. A second series component
    // of one UID is dropped, and so is a second override of one occurrence.
    static std::vector<CalendarItem> group(std::vector<CalendarItemComponent> components);
};

} // namespace kavel
