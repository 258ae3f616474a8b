#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/CancellationToken.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/engine/StatisticsSnapshot.h"
#include "statistics/model/StatisticsQuery.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class QThreadPool;

// The statistics calculation: pure functions over value copies, without state of their own.
// Every minute counts once, pauses take their minutes out, and each counted minute goes to
// exactly one allocation: a project tag, "$unassigned" or "$ambiguous".
namespace kavel::StatisticsEngine {

// How one calculation runs: the token it checks once per day, and the pool its chunks of days
// run on (none: all on the calling thread). Any pool gives the same result.
struct Execution {
    CancellationToken cancellation;
    QThreadPool* pool = nullptr;
};

// The finished result of the query's period, with the like-for-like comparison when the query
// asks for one. A cancelled call returns early with a partial result that must not be shown.
StatisticsResult calculate(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                           const Execution& execution = {});

// The counting behind every field of the result over one closed range of day keys. `endHorizon`
// (a minute of day) cuts the range's last day; the comparison gives one, the period none.
StatisticsResult calculateRange(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                StatisticsDateRange range, std::optional<std::int64_t> endHorizon,
                                const Execution& execution = {});

// The previous period cut to as many elapsed days as the current one (`currentRange`), both
// stopping at `horizon` on their last day when the current cut ends today.
struct Comparison {
    StatisticsDateRange range;
    StatisticsDateRange currentRange;
    std::optional<std::int64_t> horizon;

    friend bool operator==(const Comparison&, const Comparison&) = default;
};
// None when the calendar cannot form the previous period.
std::optional<Comparison> comparison(StatisticsDateRange range, const StatisticsQuery& query,
                                     const StatisticsSnapshot& snapshot);

// The day's segments between neighbouring block edges (clamped into the day) that the query and
// its allocation filter select, ascending and not merged: under no pause, under a logged block,
// one of those matching, and, with an allocation filter, allocated to it. `projects` are the
// configured project tags.
std::vector<MinuteRange> selectedIntervals(const std::vector<TimeBlock>& blocks, const StatisticsQuery& query,
                                           const std::set<QString>& projects);
// Minutes covered by at least one of the ranges; empty ranges add nothing, any bounds count.
std::int64_t unionMinutes(std::vector<MinuteRange> ranges);
// Each block's range cut to the window, in block order; empty (and reversed) ones dropped.
std::vector<MinuteRange> windowClipping(const std::vector<TimeBlock>& blocks, MinuteRange window);
// Each range cut to [0, end), in order; empty ones dropped.
std::vector<MinuteRange> endClipping(const std::vector<MinuteRange>& ranges, std::int64_t end);

// The orders of the result's lists, each a strict total order. Ids compare by code points.
// Most minutes first, then by id ("#" ids before "$ambiguous" before "$unassigned").
bool allocationComesBefore(const StatisticsAllocation& a, const StatisticsAllocation& b);
// Latest day first, then block order (start, end, id text).
bool entryComesBefore(const StatisticsEntry& a, const StatisticsEntry& b);
// Most minutes first, then by reference id.
bool referenceTotalComesBefore(const StatisticsReferenceTotal& a, const StatisticsReferenceTotal& b);

} // namespace kavel::StatisticsEngine
