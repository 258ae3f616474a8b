// The short-lived confirmations after an action: the feedback banner tied to its undo step and
// the entry completion badge.
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

namespace kavel {

void WorklogStorePrivate::showActionFeedback(WorklogActionFeedback::Kind kind)
{
    // While saving fails the persistence banner has the word.
    if (!m_banners->persistenceErrorMessage() && !m_undoStack.empty())
        assign(m_actionFeedback, WorklogActionFeedback{m_undoStack.back().id, kind}, Property::actionFeedback);
    else
        assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
}

bool WorklogStorePrivate::canUndoFeedback() const
{
    if (!m_actionFeedback)
        return false;
    // The stacks may have been emptied or changed underneath the banner (a restore, a zone change).
    if (m_undoStack.empty() || m_undoStack.back().id != m_actionFeedback->id)
        return false;
    return !busy();
}

void WorklogStorePrivate::undoFeedback(const QUuid& id)
{
    if (!m_actionFeedback || m_actionFeedback->id != id)
        return;
    if (!canUndoFeedback())
        return;
    undoLastTimeChange();
    flushPersistence();
}

void WorklogStorePrivate::dismissActionFeedback(const QUuid& id)
{
    if (m_actionFeedback && m_actionFeedback->id == id)
        assign(m_actionFeedback, std::nullopt, Property::actionFeedback);
}

void WorklogStorePrivate::dismissEntryCompletion(const QUuid& id)
{
    if (m_entryCompletion && m_entryCompletion->id == id)
        assign(m_entryCompletion, std::nullopt, Property::entryCompletion);
}

void WorklogStorePrivate::acknowledgeEntry(bool hadOpenItems, Date now)
{
    if (m_banners->persistenceErrorMessage()) {
        assign(m_entryCompletion, std::nullopt, Property::entryCompletion);
        return;
    }
    const bool allDone = hadOpenItems && openSlots(m_selection->selectedDate(), now).empty();
    assign(m_entryCompletion, EntryCompletion{QUuid::createUuid(), allDone}, Property::entryCompletion);
}

} // namespace kavel
