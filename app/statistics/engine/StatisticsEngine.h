#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/model/StatisticsQuery.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// The statistics calculation: pure functions over value copies, without state of their own.
// Every minute counts once, pauses take their minutes out, and each counted minute goes to
// exactly one allocation: a project tag, "$unassigned" or "$ambiguous".
namespace kavel::StatisticsEngine {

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
