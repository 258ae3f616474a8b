#pragma once

#include "timeline/model/WorklogWeek.h"

namespace kavel {

// The reviewed week handed from the week-close review to the report view.
struct WeekReportContext {
    WorklogWeek week;
    // The report preference in force when the report was opened.
    bool includeNotes = false;

    friend bool operator==(const WeekReportContext&, const WeekReportContext&) = default;
};

} // namespace kavel
