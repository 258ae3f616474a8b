#include "store/WorklogStorePractice.h"

#include "store/WorklogStore.h"

namespace kavel {

bool WorklogStorePractice::isPracticeMode() const
{
    return m_store.isPracticeMode();
}

bool WorklogStorePractice::practiceDictationEnabled() const
{
    return m_store.practiceDictationEnabled();
}

const std::optional<AppAppearanceMode>& WorklogStorePractice::practiceAppearance() const
{
    return m_store.practiceAppearance();
}

const std::optional<AppAppearanceMode>& WorklogStorePractice::practiceAppearanceChoice() const
{
    return m_store.practiceAppearanceChoice();
}

void WorklogStorePractice::setIsPracticeMode(bool value)
{
    m_store.setIsPracticeMode(value);
}

void WorklogStorePractice::setPracticeDictationEnabled(bool value)
{
    m_store.setPracticeDictationEnabled(value);
}

void WorklogStorePractice::setPracticeAppearance(std::optional<AppAppearanceMode> mode)
{
    m_store.setPracticeAppearance(std::move(mode));
}

void WorklogStorePractice::setPracticeAppearanceChoice(std::optional<AppAppearanceMode> mode)
{
    m_store.setPracticeAppearanceChoice(std::move(mode));
}

const WorklogStoreEnvironment& WorklogStorePractice::environment() const
{
    return m_store.environment();
}

bool WorklogStorePractice::applyPracticeSettings(const WorklogStore& practice, bool hours, const std::set<QUuid>& templates)
{
    return m_store.applyPracticeSettings(practice, hours, templates);
}

WorklogStorePractice storePractice(WorklogStore& store)
{
    return WorklogStorePractice(store);
}

const WorklogStorePractice storePractice(const WorklogStore& store)
{
    return WorklogStorePractice(const_cast<WorklogStore&>(store));
}

} // namespace kavel
