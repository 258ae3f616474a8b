#pragma once

#include "reference-editor/ReferenceSource.h"

namespace kavel {

class WorklogStore;

// What every editor and chip over a work log takes from the store: its days for suggestions, the
// colours the user gave projects, and opening a reference in the search (after the open editor
// is committed and the log saved).
ReferenceSource storeReferenceSource(WorklogStore& store);
std::optional<ReferenceColorToken> storeReferenceColor(const WorklogStore& store, const WorklogReference& reference);
void openReferenceInSearch(WorklogStore& store, const WorklogReference& reference);

} // namespace kavel
