#include "domain/features/WorklogReport.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {

namespace {

// The work log's one date style: the interface language's locale (read anew for every label),
// the calendar's time zone, and the fields of a CLDR skeleton in that locale's own order.
QString worklogDate(const Calendar& calendar, Date date, QStringView skeleton)
{
    return SkeletonDateFormat::format(date, skeleton, toText(AppLocalization::shared().language()),
                                      calendar.timeZone());
}

constexpr QStringView shortDateSkeleton = u"dMMMy";
constexpr QStringView dayHeadingSkeleton = u"EEEEdMMMM";
// Over a range that crosses a year the same heading would stand for a day of each year.
constexpr QStringView dayHeadingWithYearSkeleton = u"yEEEEdMMMM";

} // namespace

QString WorklogReport::title() const
{
    if (titleOverride)
        return *titleOverride;
    if (days.size() == 1)
        return l10n(u"Tätigkeitsnachweis");
    return l10n(u"Wochenbericht");
}

QString WorklogReport::period() const
{
    if (days.empty())
        return QString();
    const QString first = worklogDate(calendar, days.front().date, shortDateSkeleton);
    if (days.size() == 1)
        return first;
    return first + u" \u2013 " + worklogDate(calendar, days.back().date, shortDateSkeleton);
}

TimeSummary WorklogReport::summary() const
{
    TimeSummary total;
    for (const ReportDay& day : days)
        total += day.summary;
    return total;
}

QString WorklogReport::dayLabel(Date date) const
{
    const bool crossesAYear =
        !days.empty() && calendar.localDate(days.front().date).year() != calendar.localDate(days.back().date).year();
    return worklogDate(calendar, date, crossesAYear ? dayHeadingWithYearSkeleton : dayHeadingSkeleton);
}

QString WorklogSearchResult::dateLabel(const Calendar& calendar) const
{
    return worklogDate(calendar, day, shortDateSkeleton);
}

} // namespace kavel
