/*
 * Holds the practice flags and appearance choices of one store, and takes settings tried out in a
 * practice store over into this one. The setters hand field, value and property to the store's
 * shared assign. The carry-over works as a transaction: copy the present settings, change them,
 * save, and put the copies back if the save failed.
 */
#include "store/WorklogStorePractice.h"

#include "store/WorklogStoreBanners.h"
#include "store/WorklogStorePrivate.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

void WorklogStorePractice::setIsPracticeMode(bool value)
{
    m_store.assign(m_isPracticeMode, value, Property::isPracticeMode);
}

void WorklogStorePractice::setPracticeDictationEnabled(bool value)
{
    m_store.assign(m_practiceDictationEnabled, value, Property::practiceDictationEnabled);
}

void WorklogStorePractice::setPracticeAppearance(std::optional<AppAppearanceMode> mode)
{
    m_store.assign(m_practiceAppearance, mode, Property::practiceAppearance);
}

void WorklogStorePractice::setPracticeAppearanceChoice(std::optional<AppAppearanceMode> mode)
{
    m_store.assign(m_practiceAppearanceChoice, mode, Property::practiceAppearanceChoice);
}

const WorklogStoreEnvironment& WorklogStorePractice::environment() const
{
    return m_store.m_environment;
}

bool WorklogStorePractice::applyPracticeSettings(const WorklogStore& practice, bool hours,
                                                 const std::set<QUuid>& templates)
{
    WorklogStorePrivate& s = m_store;
    const WorklogStorePrivate& other = storeData(practice);
    if (!other.m_practice->isPracticeMode() || s.m_dataOperationActive)
        return false;
    // The outcome of the save below is read from this same message, so an earlier failure has to
    // be cleared first or it would pass for a new one.
    if (s.m_banners->persistenceErrorMessage()) {
        s.retryPersistence();
        if (s.m_banners->persistenceErrorMessage())
            return false;
    }

    // Taken before the first change. The schedules are included because the dated setters below
    // change them too.
    const std::int64_t coreStart = s.m_coreStartMinute;
    const std::int64_t coreEnd = s.m_coreEndMinute;
    const std::set<std::int64_t> weekdays = s.m_workingWeekdays;
    const std::vector<EffectiveWorkSchedule> schedules = s.m_workSchedules;
    const std::vector<QuickTemplate> ownTemplates = s.m_quickTemplates;

    if (hours) {
        const Date today = s.currentDate();
        s.setCoreHours(other.coreStartMinute(), other.coreEndMinute(), today);
        s.setWorkingWeekdays(other.workingWeekdays(), today);
    }
    std::vector<QuickTemplate> merged = s.m_quickTemplates;
    for (const QuickTemplate& t : other.quickTemplates()) {
        // Looks in the merged list, so a template already held keeps its own version: with A held
        // and A and B chosen, only B is appended.
        const bool known =
            std::any_of(merged.begin(), merged.end(), [&](const QuickTemplate& m) { return m.id == t.id; });
        if (templates.contains(t.id) && !known)
            merged.push_back(t);
    }
    s.setQuickTemplates(std::move(merged));

    s.flushPersistence();
    if (!s.m_banners->persistenceErrorMessage())
        return true;

    // No later save may write the carried-over settings after all.
    s.cancelSaveTask();
    // The setters without a date put the plain values back; the dated ones would enter another
    // schedule change from today.
    s.setCoreStartMinute(coreStart);
    s.setCoreEndMinute(coreEnd);
    s.setWorkingWeekdays(weekdays);
    s.setWorkSchedules(schedules);
    s.setQuickTemplates(ownTemplates);
    return false;
}

// The reference is valid only while the store holds its practice object.
WorklogStorePractice& storePractice(WorklogStore& store)
{
    return *storeData(store).m_practice;
}

const WorklogStorePractice& storePractice(const WorklogStore& store)
{
    return *storeData(store).m_practice;
}

} // namespace kavel
