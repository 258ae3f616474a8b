#pragma once

#include "ai/model/AIReferenceInfo.h"
#include "ai/model/AISource.h"
#include "domain/features/WorklogReport.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <map>
#include <vector>

namespace kavel {

class WorklogStore;

// A frozen picture of a report as an AI report is written from it: every entry as a numbered
// source, the references the sources mention that the work log knows, and which entry each
// source came from. Made anew for every generation and never stored.
struct AIContextSnapshot {
    WorklogReport report;
    // One per entry of the report, in report order, numbered "s1", "s2", ... across the days.
    std::vector<AISource> sources;
    std::map<QString, QUuid> sourceEntryIDs;
    // In the work log's recency order; references only calendar copies mention are missing.
    std::vector<AIReferenceInfo> references;
    Date captured;

    // Reads the store's reference index, its project ids and its day ids; never fails.
    static AIContextSnapshot make(const WorklogReport& report, const WorklogStore& store, Date now);
};

} // namespace kavel
