/*
 * Ties an optional onboarding state to the store: replacing it moves one signal connection that
 * reports its presented flag as a busy change, and showing it first settles the store's open work.
 */
#include "store/WorklogStoreIntroduction.h"

#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePrivate.h"

#include "onboarding/model/OnboardingState.h"

namespace kavel {

WorklogStoreIntroduction::~WorklogStoreIntroduction()
{
    // The connected lambda captures `this` but its context is the store's object, so the
    // connection must not outlast this one.
    QObject::disconnect(m_introductionConnection);
}

bool WorklogStoreIntroduction::isPresented() const
{
    return m_introduction && m_introduction->isPresented();
}

void WorklogStoreIntroduction::setIntroduction(std::shared_ptr<OnboardingState> introduction)
{
    if (introduction == m_introduction)
        return;
    // Other owners may keep the old introduction alive, and its flips would still be announced
    // here.
    QObject::disconnect(m_introductionConnection);
    m_introduction = std::move(introduction);
    if (m_introduction) {
        // The introduction's own flag feeds `busy`; a flip of it has to reach the store's observers.
        m_introductionConnection = QObject::connect(m_introduction.get(), &OnboardingState::isPresentedChanged,
                                                    m_store.object(), [this] { m_store.announceBusyChange(); });
    }
    // Also sent for null, after which `isPresented` is false and `showIntroduction` returns early.
    m_store.notify(WorklogStoreProperty::introduction);
}

void WorklogStoreIntroduction::showIntroduction()
{
    WorklogStorePrivate& s = m_store;
    if (s.m_demo->isDemoMode() || s.busy() || !m_introduction)
        return;
    // Committed before the flush so that the save includes the typed text; calling an empty
    // function would throw.
    if (s.m_editors->commitActiveEditor())
        s.m_editors->commitActiveEditor()();
    s.flushPersistence();
    s.clearTransientState();
    m_introduction->show();
}

WorklogStoreIntroduction& storeIntroduction(WorklogStore& store)
{
    return *storeData(store).m_introduction;
}

const WorklogStoreIntroduction& storeIntroduction(const WorklogStore& store)
{
    return *storeData(store).m_introduction;
}

} // namespace kavel
