#pragma once

#include "foundation/core/Date.h"

#include <vector>

namespace kavel {

class Calendar;

// The ISO week (Monday first, at least four days in the first week) that contains a date, in the
// time zone of the calendar it was built with.
struct WorklogWeek {
    // Monday 00:00 (the first instant of that day) in the calendar's zone.
    Date start;
    // The ISO week number, 1 to 53.
    int number = 0;
    // The ISO week-numbering year; around New Year it differs from the calendar year of some days.
    int year = 0;
    // The start of each of the seven days, Monday first; across a daylight-saving change two
    // neighbours lie 23 or 25 hours apart.
    std::vector<Date> dates;

    WorklogWeek() = default;
    // The week that holds `date`. Only the calendar's time zone is used. A date without a
    // calendar day (not finite, beyond the representable range) gives a week of seven copies of
    // that date with number and year 0.
    WorklogWeek(Date date, const Calendar& calendar);

    // Shares `available` points among the day columns, one flag per column (true = active).
    // Inactive columns get the smaller of an equal share and 48 points, active columns share the
    // rest equally. A negative or NaN width counts as 0.
    static std::vector<double> columnWidths(const std::vector<bool>& active, double available);

    friend bool operator==(const WorklogWeek&, const WorklogWeek&) = default;
};

} // namespace kavel
