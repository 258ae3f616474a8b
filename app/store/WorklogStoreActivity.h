#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Whether the user or the store is in the middle of something: a drag, a restore, or anything that
// makes the store busy. One per store, which holds it (see WorklogStore.h).
class WorklogStoreActivity {
public:
    explicit WorklogStoreActivity(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreActivity(const WorklogStoreActivity&) = delete;
    WorklogStoreActivity& operator=(const WorklogStoreActivity&) = delete;

    // The user is in the middle of something: background work waits and disturbing actions refuse.
    bool busy() const;

    // Set and cleared by the timeline while a block is dragged or resized.
    bool isInteracting() const { return m_isInteracting; }
    void setIsInteracting(bool value);

    // A backup is being restored.
    bool isRestoring() const;

private:
    WorklogStorePrivate& m_store;
    bool m_isInteracting = false;
};

// Of a const store, one that only reads.
WorklogStoreActivity& storeActivity(WorklogStore& store);
const WorklogStoreActivity& storeActivity(const WorklogStore& store);

} // namespace kavel
