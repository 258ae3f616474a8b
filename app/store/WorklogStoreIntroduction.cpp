#include "store/WorklogStoreIntroduction.h"

#include "store/WorklogStore.h"

namespace kavel {

const std::shared_ptr<OnboardingState>& WorklogStoreIntroduction::introduction() const
{
    return m_store.introduction();
}

void WorklogStoreIntroduction::setIntroduction(std::shared_ptr<OnboardingState> introduction)
{
    m_store.setIntroduction(std::move(introduction));
}

void WorklogStoreIntroduction::showIntroduction()
{
    m_store.showIntroduction();
}

WorklogStoreIntroduction storeIntroduction(WorklogStore& store)
{
    return WorklogStoreIntroduction(store);
}

const WorklogStoreIntroduction storeIntroduction(const WorklogStore& store)
{
    return WorklogStoreIntroduction(const_cast<WorklogStore&>(store));
}

} // namespace kavel
