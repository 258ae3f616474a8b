#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QString>

#include <set>
#include <vector>

namespace kavel {

// Narrows a report to the entries that mention chosen references, for an AI report.
namespace AIReportFiltering {

// Without a selection the report itself. Otherwise each day keeps the entries other than pauses
// that mention a selected project (when any is selected) and a selected tag (when any) and a
// selected person (when any); "#" ids in `projectIDs` are projects, other "#" ids tags. The
// day's pauses are rebuilt as the minutes they share with the kept logged work, one fresh pause
// per run, and every summary is counted again, up to `now` for today. Days left empty stay; the
// title stays the unfiltered one.
WorklogReport filter(const WorklogReport& report, const std::set<QString>& references, Date now,
                     const Calendar& calendar, const std::set<QString>& projectIDs);

// The references a report's entries mention, each identity once, offered for choosing in three
// groups; each group sorted by its token text (marker and name as written) in code-point order.
struct Groups {
    std::vector<WorklogReference> projects;
    std::vector<WorklogReference> tags;
    std::vector<WorklogReference> people;

    friend bool operator==(const Groups&, const Groups&) = default;
};
Groups groups(const WorklogReport& report, const std::set<QString>& projectIDs);

} // namespace AIReportFiltering

} // namespace kavel
