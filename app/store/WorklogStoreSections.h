#pragma once

#include "statistics/model/AppSection.h"

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The sidebar section that a store's window shows. A view over one store, made where it is needed
// (see WorklogStore.h).
class WorklogStoreSections {
public:
    explicit WorklogStoreSections(WorklogStorePrivate& data) : d(data) {}

    AppSection appSection() const;
    void setAppSection(AppSection section);

    // Shows the sidebar section once half-edited work is settled, an open week review closed and
    // the editor committed and saved; the week review section opens the review in the week mode.
    // False, changing nothing, while busy with data, during quick capture or when a draft is kept.
    bool navigateApp(AppSection section);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSections storeSections(WorklogStore& store);
const WorklogStoreSections storeSections(const WorklogStore& store);

} // namespace kavel
