#pragma once

#include "domain/features/WorklogReport.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"
#include "store/WorklogSearchScope.h"

#include <QString>

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Searching the log, and the reference filter that the search shows. A view over one store, made
// where it is needed (see WorklogStore.h).
class WorklogStoreSearch {
public:
    explicit WorklogStoreSearch(WorklogStorePrivate& data) : d(data) {}

    const std::optional<WorklogReference>& referenceFilter() const;
    void setReferenceFilter(std::optional<WorklogReference> reference);

    // The blocks of the scope's days whose title and note together contain every word of the
    // query, ignoring case and diacritics, narrowed to `kind` and to the reference filter; later
    // days first, each day in block order. A blank query matches every block that passes the
    // filters. The same question again is answered from the cache until the log changes.
    WorklogSearchResults search(const QString& query, WorklogSearchScope scope, std::optional<BlockKind> kind,
                                Date now);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSearch storeSearch(WorklogStore& store);
const WorklogStoreSearch storeSearch(const WorklogStore& store);

} // namespace kavel
