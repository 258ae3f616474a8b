#pragma once

#include "domain/features/ReminderDecision.h"
#include "foundation/core/Date.h"

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Hand-offs into the store from outside the main window: the global hot key's quick capture, a
// reminder acted on, and the AI entry window. A view over one store, made where it is needed (see
// WorklogStore.h).
class WorklogStoreHandOffs {
public:
    explicit WorklogStoreHandOffs(WorklogStorePrivate& data) : d(data) {}

    // The global hot key (optionally for a missing-time reminder): adopts the system's time zone,
    // shows today and opens an entry for the panel. False, changing nothing, in a demo store,
    // while busy, when a draft is kept, or when the reminder no longer applies.
    bool beginQuickCapture(Date now, const std::optional<ReminderDecision>& reminder);
    // The panel closed: an unconfirmed entry is dropped and `returningTo` is shown again.
    void endQuickCapture(const std::optional<Date>& returningTo);
    // A reminder acted on from its card or notification: opens what is left of it on its day.
    // While busy, or when nothing is left of it, the notice only goes away.
    void openReminder(const ReminderDecision& decision, Date now);
    // Saves at once and raises `aiEntriesPresented`; nothing while busy or when a draft is kept.
    void beginAIEntries();

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreHandOffs storeHandOffs(WorklogStore& store);
const WorklogStoreHandOffs storeHandOffs(const WorklogStore& store);

} // namespace kavel
