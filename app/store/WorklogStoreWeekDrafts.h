#pragma once

#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"
#include "timeline/model/WeekEntryDraft.h"

#include <memory>
#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The week popover's draft, and settling half-edited work before the user moves on. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreWeekDrafts {
public:
    explicit WorklogStoreWeekDrafts(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreWeekDrafts(const WorklogStoreWeekDrafts&) = delete;
    WorklogStoreWeekDrafts& operator=(const WorklogStoreWeekDrafts&) = delete;

    const std::shared_ptr<WeekEntryDraft>& weekDraft() const { return m_weekDraft; }
    void setWeekDraft(std::shared_ptr<WeekEntryDraft> draft);
    // The draft of the week view whose overlaps wait in the pending change for their confirmation.
    const std::shared_ptr<WeekEntryDraft>& weekConfirmationDraft() const { return m_weekConfirmationDraft; }
    void setWeekConfirmationDraft(std::shared_ptr<WeekEntryDraft> draft);
    // Drops it, announcing so whether or not one waited (the quick capture's end).
    void dropWeekConfirmationDraft();

    // Settles whatever is half edited (asking to keep editing, discard or save where typed text
    // would be lost); true when the caller may go on.
    bool resolveWeekDraft();
    // Opens the week popover's draft for a block, an open slot, or a new entry in the day's window.
    void beginWeekEntry(Date day, const std::optional<TimeBlock>& block, const std::optional<OpenSlot>& slot);
    // Writes the week draft, or hands it to the entry editor when it overlaps; true when written
    // or nothing had to be written.
    bool saveWeekDraft(bool adoptCalendar);

private:
    WorklogStorePrivate& m_store;
    std::shared_ptr<WeekEntryDraft> m_weekDraft;
    std::shared_ptr<WeekEntryDraft> m_weekConfirmationDraft;
};

// Of a const store, one that only reads.
WorklogStoreWeekDrafts& storeWeekDrafts(WorklogStore& store);
const WorklogStoreWeekDrafts& storeWeekDrafts(const WorklogStore& store);

} // namespace kavel
