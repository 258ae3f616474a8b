#include "store/WorklogStoreIntroduction.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

const std::shared_ptr<OnboardingState>& WorklogStoreIntroduction::introduction() const
{
    return d.introduction();
}

void WorklogStoreIntroduction::setIntroduction(std::shared_ptr<OnboardingState> introduction)
{
    d.setIntroduction(std::move(introduction));
}

void WorklogStoreIntroduction::showIntroduction()
{
    d.showIntroduction();
}

WorklogStoreIntroduction storeIntroduction(WorklogStore& store)
{
    return WorklogStoreIntroduction(storeData(store));
}

const WorklogStoreIntroduction storeIntroduction(const WorklogStore& store)
{
    return WorklogStoreIntroduction(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
