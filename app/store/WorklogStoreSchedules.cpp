// Work schedules: which minutes of a day are working time. Schedules are effective-dated, so a
// change applies from its day on and leaves every earlier day with the hours it had.
#include "store/WorklogStoreSchedules.h"

#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreReminders.h"

#include <algorithm>

namespace kavel {

// Working-time edits build a complete weekday-to-window map, usually from the schedule in force on
// the given date, and hand it to setSchedule, which stores it under that day, mirrors today's
// hours into the core-hour and weekday fields and schedules a save. Lookups go through schedule(),
// which falls back to a schedule built from those mirrored fields when no stored one applies.
// Overrides of single days live in a map of their own and leave the schedules untouched. The facet
// methods at the end only forward, so the range checks sit in the WorklogStorePrivate methods.
EffectiveWorkSchedule WorklogStorePrivate::legacySchedule() const
{
    EffectiveWorkSchedule legacy;
    // The earliest possible date sorts this entry before any dated one when setSchedule puts it in
    // the list.
    legacy.effectiveFrom = Date::distantPast();
    for (const std::int64_t weekday : m_workingWeekdays)
        legacy.windowsByWeekday[weekday] = WorkWindow{m_coreStartMinute, m_coreEndMinute};
    return legacy;
}

EffectiveWorkSchedule WorklogStorePrivate::schedule(Date date) const
{
    if (const EffectiveWorkSchedule* inForce = scheduleInEffect(m_calendar.startOfDay(date), m_workSchedules))
        return *inForce;
    return legacySchedule();
}

// Keys are starts of days, so any time within a day finds that day's override.
std::optional<DayWorkOverride> WorklogStorePrivate::dayWorkOverride(Date date) const
{
    const auto found = m_dayWorkOverrides.find(m_calendar.startOfDay(date));
    return found == m_dayWorkOverrides.end() ? std::nullopt : std::optional(found->second);
}

// The windows are not checked here; callers reject invalid ones first. An empty map is accepted
// and makes every weekday free from that day on.
void WorklogStorePrivate::setSchedule(const std::map<std::int64_t, WorkWindow>& windows, Date effectiveFrom)
{
    const Date day = m_calendar.startOfDay(effectiveFrom);
    // The copy is completed before the store changes. legacySchedule() has to be taken at this
    // point because it reads the weekday and core-hour fields that the mirroring below overwrites.
    std::vector<EffectiveWorkSchedule> schedules = m_workSchedules;
    // The first change keeps the hours the log had so far for every earlier day.
    if (schedules.empty())
        schedules.push_back(legacySchedule());
    // A second change dated to the same day replaces the first, so a day never has two competing
    // entries.
    std::erase_if(schedules, [day](const EffectiveWorkSchedule& s) { return s.effectiveFrom == day; });
    schedules.push_back({day, windows});
    // The new entry was appended last, whatever its date. With entries for the 1st and the 15th, a
    // change for the 10th ends up between them, and the one for the 15th stays.
    std::stable_sort(schedules.begin(), schedules.end(),
                     [](const EffectiveWorkSchedule& a, const EffectiveWorkSchedule& b) {
                         return a.effectiveFrom < b.effectiveFrom;
                     });
    // Stored before the lookup of today's schedule, so a change dated today is mirrored at once,
    // while one dated tomorrow leaves today's hours in the mirrored fields.
    setWorkSchedules(std::move(schedules));

    // The weekdays and core hours mirror the schedule in force today.
    const EffectiveWorkSchedule today = schedule(currentDate());
    std::set<std::int64_t> weekdays;
    for (const auto& entry : today.windowsByWeekday)
        weekdays.insert(entry.first);
    setWorkingWeekdays(std::move(weekdays));
    // A week without working days keeps the previous core hours, which setWorkingWeekdays needs
    // when a weekday is switched on again.
    if (!today.windowsByWeekday.empty()) {
        // Monday's window, else the window of the lowest weekday number.
        const auto monday = today.windowsByWeekday.find(2);
        // With windows for weekday 1 (600 to 840) and weekday 3 (540 to 1020) but none for 2, the
        // core hours become 600 to 840.
        const WorkWindow core =
            monday != today.windowsByWeekday.end() ? monday->second : today.windowsByWeekday.begin()->second;
        setCoreStartMinute(core.startMinute);
        setCoreEndMinute(core.endMinute);
    }

    m_reminders->setReminderNotice(std::nullopt);
    // The shown working days may change; a single day shows only the selected one.
    setCalendarRefreshRequested(m_navigation->timelineShowsSeveralDays());
    schedulePersistence();
}

// Overwrites the window of each weekday that already works, including one with hours of its own;
// free weekdays stay free.
void WorklogStorePrivate::setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom)
{
    const WorkWindow window{start, end};
    if (!window.isValid())
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    for (auto& entry : windows)
        entry.second = window;
    setSchedule(windows, effectiveFrom);
}

void WorklogStorePrivate::setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom)
{
    if (weekday < 1 || weekday > 7 || !window.isValid())
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    // Adds the weekday if it was free, so setting a window also makes it a working day.
    windows[weekday] = window;
    setSchedule(windows, effectiveFrom);
}

void WorklogStorePrivate::setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom)
{
    // An empty set passes this check and means a week without working days.
    if (std::any_of(weekdays.begin(), weekdays.end(), [](std::int64_t d) { return d < 1 || d > 7; }))
        return;
    if (m_dataOperationActive || m_isRestoring)
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    // If 2 and 3 work and the request is 3 and 4, weekday 2 is dropped, 3 keeps its window because
    // try_emplace leaves existing entries alone, and 4 gets the core hours.
    std::erase_if(windows, [&weekdays](const auto& entry) { return !weekdays.contains(entry.first); });
    // A weekday that starts working gets today's core hours, not a window it once had.
    for (const std::int64_t weekday : weekdays)
        windows.try_emplace(weekday, WorkWindow{m_coreStartMinute, m_coreEndMinute});
    setSchedule(windows, effectiveFrom);
}

void WorklogStorePrivate::restoreWorkTimeDefaults(Date effectiveFrom)
{
    // Starts from an empty map, so weekend windows end too: Monday to Friday work from 08:00 (480)
    // to 17:00 (1020). Schedules of earlier days remain.
    std::map<std::int64_t, WorkWindow> windows;
    for (std::int64_t weekday = 2; weekday <= 6; ++weekday)
        windows[weekday] = WorkWindow{480, 1020};
    setSchedule(windows, effectiveFrom);
}

void WorklogStorePrivate::setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date)
{
    // An override without a window passes, since it marks a free day.
    if (dayOverride && dayOverride->window && !dayOverride->window->isValid())
        return;
    std::map<Date, DayWorkOverride> overrides = m_dayWorkOverrides;
    const Date day = m_calendar.startOfDay(date);
    if (dayOverride)
        overrides[day] = *dayOverride;
    else
        overrides.erase(day);
    setDayWorkOverrides(std::move(overrides));
    m_reminders->setReminderNotice(std::nullopt);
    schedulePersistence();
}

// --- The facet

std::int64_t WorklogStoreSchedules::coreStartMinute() const
{
    return d.coreStartMinute();
}

std::int64_t WorklogStoreSchedules::coreEndMinute() const
{
    return d.coreEndMinute();
}

const std::set<std::int64_t>& WorklogStoreSchedules::workingWeekdays() const
{
    return d.workingWeekdays();
}

const std::vector<EffectiveWorkSchedule>& WorklogStoreSchedules::workSchedules() const
{
    return d.workSchedules();
}

const std::map<Date, DayWorkOverride>& WorklogStoreSchedules::dayWorkOverrides() const
{
    return d.dayWorkOverrides();
}

void WorklogStoreSchedules::setCoreStartMinute(std::int64_t minute)
{
    d.setCoreStartMinute(minute);
}

void WorklogStoreSchedules::setCoreEndMinute(std::int64_t minute)
{
    d.setCoreEndMinute(minute);
}

// The plain setter, which setSchedule also uses for mirroring; the overload with a date is the one
// that records a schedule.
void WorklogStoreSchedules::setWorkingWeekdays(std::set<std::int64_t> weekdays)
{
    d.setWorkingWeekdays(std::move(weekdays));
}

// The list is passed on as given; sorting and replacing same-day entries happen in setSchedule.
void WorklogStoreSchedules::setWorkSchedules(std::vector<EffectiveWorkSchedule> schedules)
{
    d.setWorkSchedules(std::move(schedules));
}

void WorklogStoreSchedules::setDayWorkOverrides(std::map<Date, DayWorkOverride> overrides)
{
    d.setDayWorkOverrides(std::move(overrides));
}

std::optional<WorkWindow> WorklogStoreSchedules::workWindow(Date date) const
{
    return d.workWindow(date);
}

EffectiveWorkSchedule WorklogStoreSchedules::schedule(Date date) const
{
    return d.schedule(date);
}

EffectiveWorkSchedule WorklogStoreSchedules::legacySchedule() const
{
    return d.legacySchedule();
}

std::optional<DayWorkOverride> WorklogStoreSchedules::dayWorkOverride(Date date) const
{
    return d.dayWorkOverride(date);
}

void WorklogStoreSchedules::setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom)
{
    d.setCoreHours(start, end, effectiveFrom);
}

void WorklogStoreSchedules::setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom)
{
    d.setWorkWindow(window, weekday, effectiveFrom);
}

void WorklogStoreSchedules::setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom)
{
    d.setWorkingWeekdays(weekdays, effectiveFrom);
}

void WorklogStoreSchedules::restoreWorkTimeDefaults(Date effectiveFrom)
{
    d.restoreWorkTimeDefaults(effectiveFrom);
}

void WorklogStoreSchedules::setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date)
{
    d.setDayWorkOverride(dayOverride, date);
}

WorklogStoreSchedules storeSchedules(WorklogStore& store)
{
    return WorklogStoreSchedules(storeData(store));
}

// The facet holds a non-const reference, hence the cast. The const return type is what limits
// callers to the reading methods.
const WorklogStoreSchedules storeSchedules(const WorklogStore& store)
{
    return WorklogStoreSchedules(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
