#pragma once

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Whether one of the data settings' export, import or restore is running. A view over one store,
// made where it is needed (see WorklogStore.h).
class WorklogStoreDataOperations {
public:
    explicit WorklogStoreDataOperations(WorklogStorePrivate& data) : d(data) {}

    bool dataOperationActive() const;
    // Set and cleared by the data settings' export, import and restore and by the quit guard.
    void setDataOperationActive(bool value);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreDataOperations storeDataOperations(WorklogStore& store);
const WorklogStoreDataOperations storeDataOperations(const WorklogStore& store);

} // namespace kavel
