// Work schedules: which minutes of a day are working time. Schedules are effective-dated, so a
// change applies from its day on and leaves every earlier day with the hours it had.
#include "store/WorklogStoreSchedules.h"

#include "store/WorklogStore.h"

#include <algorithm>

namespace kavel {

EffectiveWorkSchedule WorklogStore::legacySchedule() const
{
    EffectiveWorkSchedule legacy;
    legacy.effectiveFrom = Date::distantPast();
    for (const std::int64_t weekday : m_workingWeekdays)
        legacy.windowsByWeekday[weekday] = WorkWindow{m_coreStartMinute, m_coreEndMinute};
    return legacy;
}

EffectiveWorkSchedule WorklogStore::schedule(Date date) const
{
    if (const EffectiveWorkSchedule* inForce = scheduleInEffect(m_calendar.startOfDay(date), m_workSchedules))
        return *inForce;
    return legacySchedule();
}

std::optional<DayWorkOverride> WorklogStore::dayWorkOverride(Date date) const
{
    const auto found = m_dayWorkOverrides.find(m_calendar.startOfDay(date));
    return found == m_dayWorkOverrides.end() ? std::nullopt : std::optional(found->second);
}

bool WorklogStore::timelineShowsSeveralDays() const
{
    return m_timelineMode == TimelineMode::week || m_dayPresentation != DayPresentation::single;
}

void WorklogStore::setSchedule(const std::map<std::int64_t, WorkWindow>& windows, Date effectiveFrom)
{
    const Date day = m_calendar.startOfDay(effectiveFrom);
    std::vector<EffectiveWorkSchedule> schedules = m_workSchedules;
    // The first change keeps the hours the log had so far for every earlier day.
    if (schedules.empty())
        schedules.push_back(legacySchedule());
    std::erase_if(schedules, [day](const EffectiveWorkSchedule& s) { return s.effectiveFrom == day; });
    schedules.push_back({day, windows});
    std::stable_sort(schedules.begin(), schedules.end(),
                     [](const EffectiveWorkSchedule& a, const EffectiveWorkSchedule& b) {
                         return a.effectiveFrom < b.effectiveFrom;
                     });
    setWorkSchedules(std::move(schedules));

    // The weekdays and core hours mirror the schedule in force today.
    const EffectiveWorkSchedule today = schedule(currentDate());
    std::set<std::int64_t> weekdays;
    for (const auto& entry : today.windowsByWeekday)
        weekdays.insert(entry.first);
    setWorkingWeekdays(std::move(weekdays));
    if (!today.windowsByWeekday.empty()) {
        // Monday's window, else the window of the lowest weekday number.
        const auto monday = today.windowsByWeekday.find(2);
        const WorkWindow core =
            monday != today.windowsByWeekday.end() ? monday->second : today.windowsByWeekday.begin()->second;
        setCoreStartMinute(core.startMinute);
        setCoreEndMinute(core.endMinute);
    }

    setReminderNotice(std::nullopt);
    // The shown working days may change; a single day shows only the selected one.
    setCalendarRefreshRequested(timelineShowsSeveralDays());
    schedulePersistence();
}

void WorklogStore::setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom)
{
    const WorkWindow window{start, end};
    if (!window.isValid())
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    for (auto& entry : windows)
        entry.second = window;
    setSchedule(windows, effectiveFrom);
}

void WorklogStore::setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom)
{
    if (weekday < 1 || weekday > 7 || !window.isValid())
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    windows[weekday] = window;
    setSchedule(windows, effectiveFrom);
}

void WorklogStore::setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom)
{
    if (std::any_of(weekdays.begin(), weekdays.end(), [](std::int64_t d) { return d < 1 || d > 7; }))
        return;
    if (m_dataOperationActive || m_isRestoring)
        return;
    std::map<std::int64_t, WorkWindow> windows = schedule(effectiveFrom).windowsByWeekday;
    std::erase_if(windows, [&weekdays](const auto& entry) { return !weekdays.contains(entry.first); });
    // A weekday that starts working gets today's core hours, not a window it once had.
    for (const std::int64_t weekday : weekdays)
        windows.try_emplace(weekday, WorkWindow{m_coreStartMinute, m_coreEndMinute});
    setSchedule(windows, effectiveFrom);
}

void WorklogStore::restoreWorkTimeDefaults(Date effectiveFrom)
{
    std::map<std::int64_t, WorkWindow> windows;
    for (std::int64_t weekday = 2; weekday <= 6; ++weekday)
        windows[weekday] = WorkWindow{480, 1020};
    setSchedule(windows, effectiveFrom);
}

void WorklogStore::setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date)
{
    if (dayOverride && dayOverride->window && !dayOverride->window->isValid())
        return;
    std::map<Date, DayWorkOverride> overrides = m_dayWorkOverrides;
    const Date day = m_calendar.startOfDay(date);
    if (dayOverride)
        overrides[day] = *dayOverride;
    else
        overrides.erase(day);
    setDayWorkOverrides(std::move(overrides));
    setReminderNotice(std::nullopt);
    schedulePersistence();
}

// --- The facet

std::int64_t WorklogStoreSchedules::coreStartMinute() const
{
    return m_store.coreStartMinute();
}

std::int64_t WorklogStoreSchedules::coreEndMinute() const
{
    return m_store.coreEndMinute();
}

const std::set<std::int64_t>& WorklogStoreSchedules::workingWeekdays() const
{
    return m_store.workingWeekdays();
}

const std::vector<EffectiveWorkSchedule>& WorklogStoreSchedules::workSchedules() const
{
    return m_store.workSchedules();
}

const std::map<Date, DayWorkOverride>& WorklogStoreSchedules::dayWorkOverrides() const
{
    return m_store.dayWorkOverrides();
}

void WorklogStoreSchedules::setCoreStartMinute(std::int64_t minute)
{
    m_store.setCoreStartMinute(minute);
}

void WorklogStoreSchedules::setCoreEndMinute(std::int64_t minute)
{
    m_store.setCoreEndMinute(minute);
}

void WorklogStoreSchedules::setWorkingWeekdays(std::set<std::int64_t> weekdays)
{
    m_store.setWorkingWeekdays(std::move(weekdays));
}

void WorklogStoreSchedules::setWorkSchedules(std::vector<EffectiveWorkSchedule> schedules)
{
    m_store.setWorkSchedules(std::move(schedules));
}

void WorklogStoreSchedules::setDayWorkOverrides(std::map<Date, DayWorkOverride> overrides)
{
    m_store.setDayWorkOverrides(std::move(overrides));
}

std::optional<WorkWindow> WorklogStoreSchedules::workWindow(Date date) const
{
    return m_store.workWindow(date);
}

EffectiveWorkSchedule WorklogStoreSchedules::schedule(Date date) const
{
    return m_store.schedule(date);
}

EffectiveWorkSchedule WorklogStoreSchedules::legacySchedule() const
{
    return m_store.legacySchedule();
}

std::optional<DayWorkOverride> WorklogStoreSchedules::dayWorkOverride(Date date) const
{
    return m_store.dayWorkOverride(date);
}

void WorklogStoreSchedules::setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom)
{
    m_store.setCoreHours(start, end, effectiveFrom);
}

void WorklogStoreSchedules::setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom)
{
    m_store.setWorkWindow(window, weekday, effectiveFrom);
}

void WorklogStoreSchedules::setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom)
{
    m_store.setWorkingWeekdays(weekdays, effectiveFrom);
}

void WorklogStoreSchedules::restoreWorkTimeDefaults(Date effectiveFrom)
{
    m_store.restoreWorkTimeDefaults(effectiveFrom);
}

void WorklogStoreSchedules::setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date)
{
    m_store.setDayWorkOverride(dayOverride, date);
}

WorklogStoreSchedules storeSchedules(WorklogStore& store)
{
    return WorklogStoreSchedules(store);
}

const WorklogStoreSchedules storeSchedules(const WorklogStore& store)
{
    return WorklogStoreSchedules(const_cast<WorklogStore&>(store));
}

} // namespace kavel
