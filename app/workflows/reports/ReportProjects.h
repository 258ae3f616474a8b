#pragma once

#include "domain/references/WorklogReference.h"

#include <QStringList>

#include <vector>

namespace kavel {

class WorklogStore;

// The projects the log's blocks name, as the report's project picker offers them; the same
// list the store's report looks a project filter up in.
std::vector<WorklogReference> reportProjects(const WorklogStore& store);
// Their identity keys, in the same order.
QStringList reportProjectKeys(const WorklogStore& store);

} // namespace kavel
