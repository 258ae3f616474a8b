#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

// An edit of one block that waits for the user's confirmation: a new entry, a moved or resized
// block, a template or quick-duration entry, a week draft. Never persisted.
struct PendingChange {
    // Day key of the day the change belongs to.
    Date day;
    // The block before the change; absent for a new entry.
    std::optional<TimeBlock> original;
    // The block as it is to become; a change of an existing block keeps that block's id.
    TimeBlock candidate;
    // Already translated note shown when the candidate was placed elsewhere than asked for.
    std::optional<QString> placementHint;
    // An existing block the new entry is inserted into, leaving a piece before and after it.
    std::optional<TimeBlock> splitOriginal;

    bool isNew() const { return !original.has_value(); }
    QUuid id() const { return candidate.id; }

    friend bool operator==(const PendingChange&, const PendingChange&) = default;
};

} // namespace kavel
