/*
 * Turns the store's selected day, visible days or demo period into display strings. The functions
 * keep no state of their own: on each call they read the store and, but for the demo period, the
 * current interface language, so a caller has to ask again after a change.
 */
#include "main-window/WindowDates.h"

#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSelection.h"
#include "timeline/model/WorklogWeek.h"

namespace kavel {

namespace {

QString locale()
{
    return toText(AppLocalization::shared().language());
}

QString format(const WorklogStore& store, Date date, QStringView skeleton)
{
    // The zone decides which calendar day an instant close to midnight belongs to.
    return SkeletonDateFormat::format(date, skeleton, locale(), store.calendar().timeZone());
}

QString range(const QString& first, const QString& last)
{
    return first + QStringLiteral(" – ") + last;
}

} // namespace

QString WindowDates::weekTitle(const WorklogStore& store)
{
    const WorklogWeek week(storeSelection(store).selectedDate(), store.calendar());
    // Near New Year the week's year can differ from the date's: 30 December 2024 gives week 1 and
    // 2025.
    return l10n(u"KW %@ · %@", {QString::number(week.number), QString::number(week.year)});
}

QString WindowDates::weekRange(const WorklogStore& store)
{
    const WorklogWeek week(storeSelection(store).selectedDate(), store.calendar());
    return range(format(store, week.dates.front(), u"dMMM"), format(store, week.dates.back(), u"dMMM"));
}

QString WindowDates::dayTitle(const WorklogStore& store, Date now)
{
    if (store.calendar().isSameDay(storeSelection(store).selectedDate(), now))
        return l10n(u"Heute");
    return format(store, storeSelection(store).selectedDate(), u"EEEE");
}

QString WindowDates::daySubtitle(const WorklogStore& store)
{
    return format(store, storeSelection(store).selectedDate(), u"dMMMM");
}

QString WindowDates::visibleRange(const WorklogStore& store)
{
    const std::vector<Date> dates = storeNavigation(store).visibleTimelineDates();
    // front() and back() need at least one element, so no visible dates gives an empty string.
    if (dates.empty())
        return {};
    return range(format(store, dates.front(), u"dMMM"), format(store, dates.back(), u"dMMM"));
}

QString WindowDates::demoPeriod(const WorklogStore& store)
{
    const std::optional<DateInterval>& period = storeDemo(store).demoPeriod();
    if (!period)
        return {};
    const QTimeZone& zone = store.calendar().timeZone();
    // An end at the start of 8 May becomes 7 May, the last day the period covers.
    const Date last = store.calendar().startOfDay(period->end, -1);
    return range(SkeletonDateFormat::format(period->start, u"yMMMd", u"en_US", zone),
                 SkeletonDateFormat::format(last, u"yMMMd", u"en_US", zone));
}

} // namespace kavel
