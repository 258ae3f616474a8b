#include "timeline/model/DayPresentation.h"

#include "foundation/core/Calendar.h"

namespace kavel {

QString toText(DayPresentation presentation)
{
    switch (presentation) {
    case DayPresentation::single: return QStringLiteral("single");
    case DayPresentation::surrounding: return QStringLiteral("surrounding");
    case DayPresentation::upcoming: return QStringLiteral("upcoming");
    }
    return {};
}

std::optional<DayPresentation> dayPresentationFromText(QStringView text)
{
    for (DayPresentation p : allDayPresentations) {
        if (text == toText(p))
            return p;
    }
    return std::nullopt;
}

namespace {

// The start of `day`, or none when the day lies beyond what a date can hold (the conversion
// then lands on some other day).
std::optional<Date> checkedStartOfDay(const Calendar& calendar, QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    const Date start = calendar.startOfDay(day);
    if (calendar.localDate(start) != day)
        return std::nullopt;
    return start;
}

// The nearest working day within seven days after (step 1) or before (step -1) the day that
// starts at `from`; the adjacent day when none of the seven is one, and `from` itself when even
// that day cannot be formed.
Date nearestWorkingDay(Date from, int step, const Calendar& calendar, const std::function<bool(Date)>& isWorkingDay)
{
    const QDate fromDay = calendar.localDate(from);
    for (int k = 1; k <= 7; ++k) {
        const std::optional<Date> candidate = checkedStartOfDay(calendar, fromDay.addDays(qint64(step) * k));
        if (candidate && isWorkingDay && isWorkingDay(*candidate))
            return *candidate;
    }
    return checkedStartOfDay(calendar, fromDay.addDays(step)).value_or(from);
}

} // namespace

std::vector<Date> dates(DayPresentation presentation, Date around, const Calendar& calendar,
                        const std::function<bool(Date)>& isWorkingDay)
{
    // A date the calendar cannot place stands for its own day.
    const Date base = checkedStartOfDay(calendar, calendar.localDate(around)).value_or(around);
    switch (presentation) {
    case DayPresentation::single:
        return {base};
    case DayPresentation::surrounding:
        return {nearestWorkingDay(base, -1, calendar, isWorkingDay), base,
                nearestWorkingDay(base, 1, calendar, isWorkingDay)};
    case DayPresentation::upcoming: {
        const Date first = nearestWorkingDay(base, 1, calendar, isWorkingDay);
        return {base, first, nearestWorkingDay(first, 1, calendar, isWorkingDay)};
    }
    }
    return {base};
}

} // namespace kavel
