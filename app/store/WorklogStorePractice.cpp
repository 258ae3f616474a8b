#include "store/WorklogStorePractice.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStorePractice::isPracticeMode() const
{
    return d.isPracticeMode();
}

bool WorklogStorePractice::practiceDictationEnabled() const
{
    return d.practiceDictationEnabled();
}

const std::optional<AppAppearanceMode>& WorklogStorePractice::practiceAppearance() const
{
    return d.practiceAppearance();
}

const std::optional<AppAppearanceMode>& WorklogStorePractice::practiceAppearanceChoice() const
{
    return d.practiceAppearanceChoice();
}

void WorklogStorePractice::setIsPracticeMode(bool value)
{
    d.setIsPracticeMode(value);
}

void WorklogStorePractice::setPracticeDictationEnabled(bool value)
{
    d.setPracticeDictationEnabled(value);
}

void WorklogStorePractice::setPracticeAppearance(std::optional<AppAppearanceMode> mode)
{
    d.setPracticeAppearance(mode);
}

void WorklogStorePractice::setPracticeAppearanceChoice(std::optional<AppAppearanceMode> mode)
{
    d.setPracticeAppearanceChoice(mode);
}

const WorklogStoreEnvironment& WorklogStorePractice::environment() const
{
    return d.environment();
}

bool WorklogStorePractice::applyPracticeSettings(const WorklogStore& practice, bool hours,
                                                 const std::set<QUuid>& templates)
{
    return d.applyPracticeSettings(storeData(practice), hours, templates);
}

WorklogStorePractice storePractice(WorklogStore& store)
{
    return WorklogStorePractice(storeData(store));
}

const WorklogStorePractice storePractice(const WorklogStore& store)
{
    return WorklogStorePractice(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
