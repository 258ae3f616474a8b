#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/features/TimeSummary.h"
#include "domain/references/WorklogReference.h"
#include "statistics/engine/StatisticsDay.h"
#include "statistics/engine/StatisticsEntry.h"
#include "statistics/engine/StatisticsReferenceTotal.h"
#include "statistics/model/StatisticsAllocation.h"
#include "statistics/model/StatisticsQuery.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

// The complete output of one calculation for one query: what the statistics screens and the
// exports read. Built only by the engine and never changed afterwards. A counted minute lies
// before its day's counting limit, under a matching logged entry, under no pause, and passes the
// allocation filter.
struct StatisticsResult {
    // The query evaluated, unchanged.
    StatisticsQuery query;
    // First and last day key of the period.
    StatisticsDateRange range;
    // The snapshot's now.
    Date generatedAt;
    // The snapshot's calendar; its zone made the day keys.
    Calendar calendar;
    // At least one meeting tag is configured (else meetingMinutes stays 0).
    bool meetingTagsConfigured = false;
    // The day summaries of the range added up, for the time mode, the filters and the allocation.
    TimeSummary summary;
    // Counted minutes of the range: the headline figure.
    std::int64_t minutes = 0;
    // Counted minutes under a matching entry that carries a meeting tag.
    std::int64_t meetingMinutes = 0;
    // Days with at least one counted minute.
    std::int64_t activeDays = 0;
    // The parts of the days' work windows that have already elapsed.
    std::int64_t expectedMinutes = 0;
    // Of those, the minutes under any logged entry or pause, whatever the filters.
    std::int64_t coveredMinutes = 0;
    // Minutes under matching calendar copies, up to the counting limit.
    std::int64_t calendarMinutes = 0;
    // Every matching entry (under an allocation filter only logged ones with a net minute);
    // newest day first, then in block order.
    std::vector<StatisticsEntry> entries;
    // Every day of the range, oldest first, days without minutes too.
    std::vector<StatisticsDay> days;
    // The counted minutes split exclusively by allocation; they add up to `minutes`.
    std::vector<StatisticsAllocation> allocations;
    // References with counted minutes, most first then by id: project tags, other "#"
    // references, and people.
    std::vector<StatisticsReferenceTotal> projects;
    std::vector<StatisticsReferenceTotal> tags;
    std::vector<StatisticsReferenceTotal> people;
    // The display name of every reference of the whole log (the first in index order wins).
    StatisticsReferenceNames referenceNames;
    // The log's references, most recently used first.
    std::vector<WorklogReference> availableReferences;
    // Filter ids of the query that lead nowhere any more.
    std::set<QString> missingReferenceIDs;
    // The like-for-like comparison; all absent (and no comparison days) when none was made.
    std::optional<StatisticsDateRange> comparisonRange;
    std::optional<std::int64_t> comparisonMinutes;
    std::optional<StatisticsDateRange> comparisonCurrentRange;
    std::optional<std::int64_t> comparisonCurrentMinutes;
    // The minute of now when the compared current range ends today; it cuts the last day of both.
    std::optional<std::int64_t> comparisonHorizon;
    std::vector<StatisticsDay> comparisonDays;

    // Counted minutes per active day, halves away from zero; 0 without active days.
    std::int64_t average() const;

    friend bool operator==(const StatisticsResult&, const StatisticsResult&) = default;
};

} // namespace kavel
