#pragma once

#include "domain/references/BlockReferences.h"
#include "domain/references/WorklogReference.h"
#include "statistics/engine/StatisticsDayItem.h"
#include "statistics/engine/StatisticsEngine.h"
#include "statistics/engine/StatisticsSnapshot.h"
#include "statistics/model/StatisticsAllocation.h"
#include "statistics/model/StatisticsQuery.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kavel {

// What every range of one calculation reads of the log, worked out once per calculation: each
// block's references (the store's, when it has read them already), project tags and filter
// test, the reference index with its names, and the tags.
struct StatisticsPreparedLog {
    struct Block {
        // The configured project tags among the block's references, sorted.
        std::vector<QString> projects;
        bool matches = false;
    };

    std::shared_ptr<const BlockReferences> references;
    // Per day key, one per block of that day, in stored order.
    std::map<Date, std::vector<Block>> days;
    std::set<QString> projectTags;
    std::set<QString> meetingTags;
    std::vector<WorklogReference> availableReferences;
    StatisticsReferenceNames referenceNames;
    std::set<QString> missingReferenceIDs;

    // Reads the days on the execution's pool; stops early (leaving the days out) when cancelled.
    static StatisticsPreparedLog prepare(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                         const StatisticsEngine::Execution& execution);
    // The references of every block of the days, read on the execution's pool; none when cancelled.
    static std::shared_ptr<const BlockReferences> read(const WorklogDays& days,
                                                       const StatisticsEngine::Execution& execution);

    // The items of one day; empty for a day the log does not hold.
    std::vector<StatisticsDayItem> items(Date day, const std::vector<TimeBlock>& blocks) const;
};

namespace StatisticsEngine {
// calculateRange over a log read beforehand, so that the ranges of one calculation share it.
StatisticsResult calculateRange(const StatisticsPreparedLog& log, const StatisticsSnapshot& snapshot,
                                const StatisticsQuery& query, StatisticsDateRange range,
                                std::optional<std::int64_t> endHorizon, const Execution& execution);
} // namespace StatisticsEngine

} // namespace kavel
