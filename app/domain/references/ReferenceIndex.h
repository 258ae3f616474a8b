#pragma once

#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/references/WorklogReference.h"

#include <QStringView>

#include <functional>
#include <vector>

namespace kavel {

// The distinct references a work log uses, most recently used first. A value of the days it was
// built from; whoever keeps one rebuilds it when those days change.
struct ReferenceIndex {
    static constexpr std::size_t suggestionLimit = 6;

    // Each identity key once, in recency order, in the written form of its most recent use.
    std::vector<WorklogReference> references;

    ReferenceIndex() = default;
    // Newest day first; within a day the block that ends latest first (ties by id text). Calendar
    // copies contribute nothing; a block's title comes before its note.
    explicit ReferenceIndex(const WorklogDays& days);
    // The references of block `index` of the day keyed `day`, as ReferenceCodec reads them from
    // its title, a line feed and its note.
    using BlockReferences =
        std::function<const std::vector<ReferenceCodec::IdentifiedReference>&(Date day, std::size_t index)>;
    // The same index from references read beforehand, for callers that read them anyway.
    ReferenceIndex(const WorklogDays& days, const BlockReferences& referencesOf);

    // At most six references of `kind` whose key name contains the query's key name: those that
    // begin with it first, each group in index order. An empty query matches every one.
    std::vector<WorklogReference> suggestions(ReferenceKind kind, QStringView query) const;

    friend bool operator==(const ReferenceIndex&, const ReferenceIndex&) = default;
};

} // namespace kavel
