#pragma once

#include "store/WorklogStoreProperty.h"

namespace kavel {

// One of the work log's own properties (days through calendar), the ones its snapshot, and so
// every backup, holds.
bool isWorklogProperty(WorklogStoreProperty property);

} // namespace kavel
