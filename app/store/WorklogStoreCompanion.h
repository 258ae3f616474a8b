#pragma once

#include "companion/model/CompanionJournal.h"

#include <QUuid>

#include <functional>

namespace kavel {

class CompanionLink;
class WorklogStore;
class WorklogStorePrivate;

// The companion: its journal, the companion working on the store, and booking its sessions. A view
// over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreCompanion {
public:
    explicit WorklogStoreCompanion(WorklogStorePrivate& data) : d(data) {}

    const CompanionJournal& companionJournal() const;
    // Every assignment also asks for a debounced save.
    void setCompanionJournal(CompanionJournal journal);

    // How the sidebar opens the companion's window: set by a companion that can be shown, empty
    // otherwise.
    const std::function<void()>& openCompanion() const;
    void setOpenCompanion(std::function<void()> openCompanion);
    // The companion working on this store, set only by one that is switched on; none once it is
    // gone. Its coming and going notifies `companionController`.
    CompanionLink* companionController() const;
    void setCompanionController(CompanionLink* companion);

    // Books the reviewed journal session as blocks (each on the day of its calendar date, a pause
    // already on the day not twice), removes it from the journal and records one undo step over
    // its days; written to the storage before memory changes. False when the journal has no such
    // session. Throws CompanionError (busy, a conflict, a changed calendar copy, or the session's
    // own problem), PersistenceFailure while session-only, or the storage's error, and then
    // changes nothing.
    bool commitCompanion(const QUuid& id);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreCompanion storeCompanion(WorklogStore& store);
const WorklogStoreCompanion storeCompanion(const WorklogStore& store);

} // namespace kavel
