#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"

#include <optional>

namespace kavel {

struct ReportPreferences;
class WorklogStore;

// The store's reports, apart from WorklogStore.h: only their few callers include this, so a
// change here rebuilds them rather than every file that includes the store. A view over one
// store, made where it is needed; the state stays in the store.
class WorklogStoreReports {
public:
    explicit WorklogStoreReports(const WorklogStore& store) : m_store(store) {}

    // The report the preferences describe: the day, ISO week or month around `relativeTo`, or
    // the custom dates; limited to the log's project whose identity is the preferences' project.
    WorklogReport report(const ReportPreferences& preferences, Date relativeTo, Date customStart, Date customEnd,
                         Date now) const;
    // One report day per calendar day from `from` through `through` (none when reversed), each
    // with its blocks in block order and its totals up to now. With a project: the blocks that
    // mention it (pauses aside) and the pauses taken during its logged work, without a working
    // window.
    WorklogReport report(Date from, Date through, const std::optional<WorklogReference>& project, bool includeNotes,
                         Date now) const;

private:
    const WorklogStore& m_store;
};

} // namespace kavel
