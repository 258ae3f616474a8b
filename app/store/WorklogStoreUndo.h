#pragma once

#include "store/EntryCompletion.h"
#include "store/WorklogActionFeedback.h"

#include <QUuid>

#include <cstddef>
#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Undo and redo, and the feedback banner and badge that offer them. A view over one store, made
// where it is needed (see WorklogStore.h).
class WorklogStoreUndo {
public:
    explicit WorklogStoreUndo(WorklogStorePrivate& data) : d(data) {}

    static constexpr std::size_t undoLimit = 50;

    const std::optional<WorklogActionFeedback>& actionFeedback() const;
    const std::optional<EntryCompletion>& entryCompletion() const;

    // Undo; the first undo only cancels an open pending change.
    void undoLastTimeChange();
    void redoLastChange();

    bool canUndoFeedback() const;
    // Undoes the banner's step and saves at once.
    void undoFeedback(const QUuid& id);
    // Only the current banner or badge with that id goes; a late dismissal of an older one is ignored.
    void dismissActionFeedback(const QUuid& id);
    void dismissEntryCompletion(const QUuid& id);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreUndo storeUndo(WorklogStore& store);
const WorklogStoreUndo storeUndo(const WorklogStore& store);

} // namespace kavel
