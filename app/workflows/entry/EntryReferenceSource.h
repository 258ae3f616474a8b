#pragma once

#include "reference-editor/ReferenceSource.h"

namespace kavel {

class WorklogStore;

// The store's work log as the source of a reference editor's suggestions and project colours.
ReferenceSource entryReferenceSource(const WorklogStore& store);

} // namespace kavel
