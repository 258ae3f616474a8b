#pragma once

#include "store/WorklogUndoSnapshot.h"

#include <QString>
#include <QUuid>

#include <set>
#include <vector>

namespace kavel {

// One step of the store's history: every day the action touched, before and after it. The
// earliest day is `before`/`after`; further days follow in ascending order in the two lists.
struct WorklogUndoAction {
    // The action feedback of the step carries the same id.
    QUuid id;
    WorklogUndoSnapshot before;
    WorklogUndoSnapshot after;
    std::vector<WorklogUndoSnapshot> additionalBefore;
    std::vector<WorklogUndoSnapshot> additionalAfter;
    // Project tags the action added to the statistics configuration; undo takes them away again.
    std::set<QString> addedAIProjectIDs;

    friend bool operator==(const WorklogUndoAction&, const WorklogUndoAction&) = default;
};

} // namespace kavel
