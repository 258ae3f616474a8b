#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Whether the user or the store is in the middle of something: a drag, a restore, or anything that
// makes the store busy. A view over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreActivity {
public:
    explicit WorklogStoreActivity(WorklogStorePrivate& data) : d(data) {}

    // The user is in the middle of something: background work waits and disturbing actions refuse.
    bool busy() const;

    // Set and cleared by the timeline while a block is dragged or resized.
    bool isInteracting() const;
    void setIsInteracting(bool value);

    // A backup is being restored.
    bool isRestoring() const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreActivity storeActivity(WorklogStore& store);
const WorklogStoreActivity storeActivity(const WorklogStore& store);

} // namespace kavel
