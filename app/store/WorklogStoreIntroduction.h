#pragma once

#include <QMetaObject>

#include <memory>

namespace kavel {

class OnboardingState;
class WorklogStore;
class WorklogStorePrivate;

// The introduction that the store's window shows over the work log. One per store, which holds it;
// reached through storeIntroduction (see WorklogStore.h).
class WorklogStoreIntroduction {
public:
    explicit WorklogStoreIntroduction(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreIntroduction(const WorklogStoreIntroduction&) = delete;
    WorklogStoreIntroduction& operator=(const WorklogStoreIntroduction&) = delete;
    ~WorklogStoreIntroduction();

    const std::shared_ptr<OnboardingState>& introduction() const { return m_introduction; }
    // Whether it is on screen now.
    bool isPresented() const;
    // The application replaces the main store's introduction by one on the standard defaults.
    void setIntroduction(std::shared_ptr<OnboardingState> introduction);

    // Refused in a demo store and while busy; otherwise settles the editor and saves first.
    void showIntroduction();

private:
    WorklogStorePrivate& m_store;
    std::shared_ptr<OnboardingState> m_introduction;
    QMetaObject::Connection m_introductionConnection;
};

// The introduction of a store; of a const store, one that only reads.
WorklogStoreIntroduction& storeIntroduction(WorklogStore& store);
const WorklogStoreIntroduction& storeIntroduction(const WorklogStore& store);

} // namespace kavel
