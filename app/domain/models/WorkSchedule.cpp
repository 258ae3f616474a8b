/*
 * Decides which working window applies to a day and converts windows, overrides and schedules to
 * and from JSON. The day lookup asks its sources in turn, and the first one that applies settles
 * the answer, even when that answer is no window. An empty result therefore means a day off,
 * whichever source gave it.
 */
#include "domain/models/WorkSchedule.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/Json.h"

#include <algorithm>

namespace kavel {

QJsonObject WorkWindow::toJson() const
{
    return {{QStringLiteral("startMinute"), json::fromInteger(startMinute)},
            {QStringLiteral("endMinute"), json::fromInteger(endMinute)}};
}

WorkWindow WorkWindow::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "WorkWindow");
    // Both members are integers, so the order here must follow the declaration; a swap would
    // compile and reverse the window.
    return {requireInteger(o, QLatin1StringView("startMinute")), requireInteger(o, QLatin1StringView("endMinute"))};
}

QJsonObject DayWorkOverride::toJson() const
{
    QJsonObject o;
    // A day off is written as an object without the member. The override entry itself still
    // matters: without it the day would fall back to its schedule or core hours.
    if (window)
        o.insert(QStringLiteral("window"), window->toJson());
    return o;
}

DayWorkOverride DayWorkOverride::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "DayWorkOverride");
    DayWorkOverride d;
    if (const auto w = optional(o, QLatin1StringView("window")))
        d.window = WorkWindow::fromJson(*w);
    return d;
}

QJsonObject EffectiveWorkSchedule::toJson() const
{
    return {{QStringLiteral("effectiveFrom"), json::fromDate(effectiveFrom)},
            {QStringLiteral("windowsByWeekday"),
             json::writeIntegerKeyed(windowsByWeekday, [](const WorkWindow& w) { return w.toJson(); })}};
}

EffectiveWorkSchedule EffectiveWorkSchedule::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "EffectiveWorkSchedule");
    EffectiveWorkSchedule s;
    s.effectiveFrom = requireDate(o, QLatin1StringView("effectiveFrom"));
    s.windowsByWeekday = readIntegerKeyed<WorkWindow>(required(o, QLatin1StringView("windowsByWeekday")),
                                                      [](const QJsonValue& v) { return WorkWindow::fromJson(v); });
    return s;
}

const EffectiveWorkSchedule* scheduleInEffect(Date dayStart, const std::vector<EffectiveWorkSchedule>& schedules)
{
    const EffectiveWorkSchedule* best = nullptr;
    for (const EffectiveWorkSchedule& s : schedules) {
        // The strict comparison keeps the first of several schedules with the same date. With
        // schedules from day 1, 10 and 20, day 15 gets the one from day 10. The result points into
        // the caller's vector and is valid only while that vector is not changed; it is null when
        // none has begun.
        if (s.effectiveFrom <= dayStart && (!best || s.effectiveFrom > best->effectiveFrom))
            best = &s;
    }
    return best;
}

std::optional<WorkWindow> workWindowForDay(Date dayStart, const std::map<Date, DayWorkOverride>& overrides,
                                           const std::vector<EffectiveWorkSchedule>& schedules,
                                           const WorkWindow& coreHours, const std::vector<int>& workingWeekdays,
                                           const Calendar& calendar)
{
    // The key must match exactly, so dayStart has to be the same start of day the override was
    // stored under. An override without a window returns here and does not fall through.
    if (const auto it = overrides.find(dayStart); it != overrides.end())
        return it->second.window;
    const int weekday = calendar.weekday(dayStart);
    // A schedule in effect replaces the core hours entirely: a weekday it does not list is off,
    // even if workingWeekdays contains it.
    if (const EffectiveWorkSchedule* s = scheduleInEffect(dayStart, schedules)) {
        const auto w = s->windowsByWeekday.find(weekday);
        return w == s->windowsByWeekday.end() ? std::nullopt : std::optional(w->second);
    }
    if (std::find(workingWeekdays.begin(), workingWeekdays.end(), weekday) != workingWeekdays.end())
        return coreHours;
    return std::nullopt;
}

} // namespace kavel
