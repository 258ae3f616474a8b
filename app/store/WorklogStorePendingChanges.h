#pragma once

#include "domain/features/PendingChange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Hand-made changes of a block, which wait as the pending change until they are confirmed. One per
// store, which holds it; reached through storePendingChanges (see WorklogStore.h).
class WorklogStorePendingChanges {
public:
    explicit WorklogStorePendingChanges(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStorePendingChanges(const WorklogStorePendingChanges&) = delete;
    WorklogStorePendingChanges& operator=(const WorklogStorePendingChanges&) = delete;

    const std::optional<PendingChange>& pendingChange() const { return m_pendingChange; }
    void setPendingChange(std::optional<PendingChange> change);

    // Every hand-made change of a block waits in `pendingChange` until it is confirmed here.
    // Opens a new logged entry on the selected day for the entry editor, once open drafts are
    // settled. The new candidate's id; none when the user chose to keep editing a draft.
    std::optional<QUuid> beginEntry(const QString& title, std::int64_t start, std::int64_t end);
    // New times for a block of the selected day from a drag: confirmed at once when nothing
    // overlaps, otherwise left open with its overlaps; it replaces an open change once that was
    // saved or discarded. Refused while a draft is kept; an unknown block, an unchanged one or an
    // invalid range does nothing.
    void requestTimeChange(const TimeBlock& block);
    // The blocks of the open change's day (else the selected day) that the candidate overlaps,
    // in stored order.
    std::vector<MoveOverlap> conflicts(const TimeBlock& candidate) const;
    // The candidate can be cut out of `original`: both rests and the candidate at least 10
    // minutes, and no other block of the day overlapping the candidate.
    bool splitIsValid(const TimeBlock& candidate, const TimeBlock& original, Date date) const;
    // Writes the open change as one undo step and saves at once: a new future entry becomes
    // planned; with `adjustAll` the blocks it overlaps are trimmed, else a split original is cut
    // in two. An invalid or unsplittable change stays open (the latter with a status message).
    // `adjustPrevious` is unused: no editor offers to adjust the previous block alone.
    void confirmPendingChange(bool adjustPrevious, bool adjustAll);
    void cancelPendingChange();

private:
    WorklogStorePrivate& m_store;
    std::optional<PendingChange> m_pendingChange;
};

// The pending change of a store; of a const store, one that only reads.
WorklogStorePendingChanges& storePendingChanges(WorklogStore& store);
const WorklogStorePendingChanges& storePendingChanges(const WorklogStore& store);

} // namespace kavel
