#pragma once

#include "foundation/core/Calendar.h"
#include "persistence/WorklogSnapshot.h"

#include <chrono>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Saving: the snapshot, saving at once or debounced, leaving session-only mode, and moving the log
// into another time zone (the persistence state is WorklogStoreStorage's). A view over one store,
// made where it is needed (see WorklogStore.h).
class WorklogStoreSaving {
public:
    explicit WorklogStoreSaving(WorklogStorePrivate& data) : d(data) {}

    static constexpr std::chrono::milliseconds saveDebounce{300};

    // The persisted work log as it stands, normalised.
    WorklogSnapshot snapshot() const;
    // Saves at once (cancelling a pending debounced save); nothing in a demo store, without a
    // persistence or while session-only.
    void flushPersistence();
    // Saves once no further request came for the debounce time; a burst of changes is one write.
    void schedulePersistence();
    // Leaves session-only mode: after a failed load it first reloads, but only when nothing was
    // entered since; then saves at once.
    void retryPersistence();
    // A window of the store closes: its editor commits, the transient state clears, the log saves.
    void windowWillClose();

    // Moves every day key to the same calendar day in `calendar`'s zone and saves. False while
    // busy or when the log cannot be moved; true once the store uses that zone.
    bool refreshTimeZone(const Calendar& calendar);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSaving storeSaving(WorklogStore& store);
const WorklogStoreSaving storeSaving(const WorklogStore& store);

} // namespace kavel
