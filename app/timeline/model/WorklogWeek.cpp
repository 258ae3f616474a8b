/*
 * Works out the seven day starts of the ISO week around a date and divides a width among day
 * columns. The constructor gathers the days in a local list and takes them over only when it holds
 * seven; the column calculation is independent of it.
 */
#include "timeline/model/WorklogWeek.h"

#include "foundation/core/Calendar.h"

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

constexpr double inactiveColumnWidth = 48;

} // namespace

WorklogWeek::WorklogWeek(Date date, const Calendar& calendar)
{
    const QDate day = calendar.localDate(date);
    const QDate monday = day.isValid() ? Calendar::startOfIsoWeek(day) : QDate();
    std::vector<Date> days;
    days.reserve(7);
    for (int i = 0; i < 7 && monday.isValid(); ++i) {
        const QDate d = monday.addDays(i);
        if (!d.isValid())
            break;
        // Days beyond what a date can hold convert to some other day: no week then.
        const Date dayStart = calendar.startOfDay(d);
        if (calendar.localDate(dayStart) != d)
            break;
        days.push_back(dayStart);
    }
    // The member defaults stay in place here, so number and year remain 0.
    if (days.size() != 7) {
        start = date;
        dates.assign(7, date);
        return;
    }
    const IsoWeek iso = Calendar::isoWeek(day);
    start = days.front();
    number = iso.week;
    year = iso.year;
    dates = std::move(days);
}

std::vector<double> WorklogWeek::columnWidths(const std::vector<bool>& active, double available)
{
    const auto n = active.size();
    if (n == 0)
        return {};
    const double width = std::isnan(available) || available < 0 ? 0.0 : available;
    // With 210 points for seven columns the equal share of 30 is below 48, so inactive columns
    // never use up more than their part.
    const double inactive = std::min(width / double(n), inactiveColumnWidth);
    const auto activeCount = std::size_t(std::count(active.begin(), active.end(), true));
    if (activeCount == 0)
        return std::vector<double>(n, inactive);
    // With 700 points and five of seven columns active, each active one gets (700 - 2 * 48) / 5 =
    // 120.8.
    const double activeWidth = (width - inactive * double(n - activeCount)) / double(activeCount);
    std::vector<double> widths;
    widths.reserve(n);
    for (bool a : active)
        widths.push_back(a ? activeWidth : inactive);
    return widths;
}

} // namespace kavel
