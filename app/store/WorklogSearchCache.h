#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"
#include "store/WorklogSearchIndex.h"
#include "store/WorklogSearchScope.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace kavel {

// The last search and its results: a repeated question (the overlay asks on every redraw and
// every arrow key) is answered by one key comparison. Dropped whenever the log changes.
struct WorklogSearchCache {
    // Everything the results depend on besides the log itself.
    struct Key {
        QString query; // trimmed
        WorklogSearchScope scope = WorklogSearchScope::allTime;
        std::optional<BlockKind> kind;
        Date today; // the day key of now
        std::optional<WorklogReference> reference;
        QString localeIdentifier;

        friend bool operator==(const Key&, const Key&) = default;
    };

    Key key;
    WorklogSearchResults results;
    // The index's hit behind each result, in the same order: the next question over the same log
    // copies the blocks it shares with this one from here.
    std::vector<WorklogSearchIndex::Hit> hits;
};

} // namespace kavel
