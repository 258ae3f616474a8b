#pragma once

#include "capture/model/BulkEntryDraft.h"
#include "capture/model/BulkEntryRow.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The bulk fill-in sheet of a day's missing time and calendar copies. One per store, which holds
// it (see WorklogStore.h).
class WorklogStoreBulkEntry {
public:
    explicit WorklogStoreBulkEntry(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreBulkEntry(const WorklogStoreBulkEntry&) = delete;
    WorklogStoreBulkEntry& operator=(const WorklogStoreBulkEntry&) = delete;

    const std::optional<BulkEntryDraft>& bulkEntryDraft() const { return m_bulkEntryDraft; }
    const std::optional<QString>& bulkEntryError() const { return m_bulkEntryError; }
    void setBulkEntryDraft(std::optional<BulkEntryDraft> draft);
    void setBulkEntryError(std::optional<QString> error);

    // Opens the sheet for the selected day's missing time and calendar copies to review at `now`,
    // once open drafts are settled; nothing opens over a drag, an open change or an open sheet,
    // nor when the day has nothing to fill.
    void openBulkEntry(Date now);
    // Takes the sheet's edits of one row (its texts and the confirm switch) into the open draft;
    // a row of another draft, or one the draft does not have, changes nothing.
    void updateBulkEntryRow(const BulkEntryRow& row, const QUuid& draftID);
    // Writes the modified rows as one undo step and closes the sheet; false with `bulkEntryError`
    // set when nothing or something invalid was changed, or the day changed since opening.
    bool applyBulkEntry();

private:
    WorklogStorePrivate& m_store;
    std::optional<BulkEntryDraft> m_bulkEntryDraft;
    std::optional<QString> m_bulkEntryError;
};

// Of a const store, one that only reads.
WorklogStoreBulkEntry& storeBulkEntry(WorklogStore& store);
const WorklogStoreBulkEntry& storeBulkEntry(const WorklogStore& store);

} // namespace kavel
