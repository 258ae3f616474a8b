#pragma once

#include "domain/references/WorklogReference.h"

#include <QString>

#include <cstdint>
#include <set>

namespace kavel {

// The time of one reference over a range; identified by the reference's id.
struct StatisticsReferenceTotal {
    // Kind and name as first met in the range.
    WorklogReference reference;
    // Counted minutes under at least one matching logged entry that carries the reference;
    // overlapping entries with it count once.
    std::int64_t minutes = 0;
    // For a project tag its share of the exclusive allocation; 0 for other references.
    std::int64_t allocatedMinutes = 0;
    // Entries with at least one net minute that carry the reference.
    std::int64_t entries = 0;
    // The project tags of those entries: what this reference was worked on with.
    std::set<QString> projectIDs;

    // The name compares as written, where the reference's own equality ignores its spelling.
    friend bool operator==(const StatisticsReferenceTotal& a, const StatisticsReferenceTotal& b)
    {
        return a.reference.kind == b.reference.kind && a.reference.name == b.reference.name &&
               a.minutes == b.minutes && a.allocatedMinutes == b.allocatedMinutes && a.entries == b.entries &&
               a.projectIDs == b.projectIDs;
    }
};

} // namespace kavel
