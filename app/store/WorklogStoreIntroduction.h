#pragma once

#include <memory>

namespace kavel {

class OnboardingState;
class WorklogStore;
class WorklogStorePrivate;

// The introduction that the store's window shows over the work log. A view over one store, made
// where it is needed (see WorklogStore.h).
class WorklogStoreIntroduction {
public:
    explicit WorklogStoreIntroduction(WorklogStorePrivate& data) : d(data) {}

    const std::shared_ptr<OnboardingState>& introduction() const;
    // The application replaces the main store's introduction by one on the standard defaults.
    void setIntroduction(std::shared_ptr<OnboardingState> introduction);

    // Refused in a demo store and while busy; otherwise settles the editor and saves first.
    void showIntroduction();

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreIntroduction storeIntroduction(WorklogStore& store);
const WorklogStoreIntroduction storeIntroduction(const WorklogStore& store);

} // namespace kavel
