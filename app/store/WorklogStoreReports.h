#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"

#include <QString>

#include <optional>

namespace kavel {

class Defaults;
struct ReportPreferences;
class WorklogStore;
class WorklogStorePrivate;

// The store's reports and the report preferences kept beside the log. A view over one store, made
// where it is needed (see WorklogStore.h).
class WorklogStoreReports {
public:
    explicit WorklogStoreReports(WorklogStorePrivate& data) : d(data) {}

    static inline const QString reportPreferencesKey = QStringLiteral("KavelWorklog.reportPreferences.v1");

    const ReportPreferences& reportPreferences() const;
    // A changed value is written to the report defaults (when the store has them).
    void setReportPreferences(ReportPreferences preferences);
    Defaults* reportDefaults() const;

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
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreReports storeReports(WorklogStore& store);
const WorklogStoreReports storeReports(const WorklogStore& store);

} // namespace kavel
