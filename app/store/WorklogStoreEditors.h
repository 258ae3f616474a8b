#pragma once

#include "domain/models/TimeBlock.h"
#include "store/KeepChangesPrompt.h"
#include "timeline/model/WeekEntryDraft.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The inline and the expanded editor of a block, and the state they share. One per store, which
// holds it; reached through storeEditors (see WorklogStore.h).
class WorklogStoreEditors {
public:
    explicit WorklogStoreEditors(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreEditors(const WorklogStoreEditors&) = delete;
    WorklogStoreEditors& operator=(const WorklogStoreEditors&) = delete;

    const std::optional<QUuid>& editingBlockID() const { return m_editingBlockID; }
    const std::shared_ptr<WeekEntryDraft>& inlineDraft() const { return m_inlineDraft; }
    const std::optional<QUuid>& expandedBlockID() const { return m_expandedBlockID; }
    const std::shared_ptr<WeekEntryDraft>& expandedDraft() const { return m_expandedDraft; }
    const std::optional<QUuid>& titleFocusRequestID() const { return m_titleFocusRequestID; }
    const std::optional<std::vector<QUuid>>& reviewIDs() const { return m_reviewIDs; }
    const std::function<void()>& commitActiveEditor() const { return m_commitActiveEditor; }
    void setEditingBlockID(std::optional<QUuid> id);
    void setInlineDraft(std::shared_ptr<WeekEntryDraft> draft);
    void setExpandedBlockID(std::optional<QUuid> id);
    void setExpandedDraft(std::shared_ptr<WeekEntryDraft> draft);
    void setTitleFocusRequestID(std::optional<QUuid> id);
    void setReviewIDs(std::optional<std::vector<QUuid>> ids);
    // Set by the window whose editor is open; commits that editor's text.
    void setCommitActiveEditor(std::function<void()> commit);

    const KeepChangesPrompt& askKeepChanges() const;
    // The keep-changes question about an entry's typed text; none without a way to ask.
    std::optional<KeepChangesAnswer> askKeepEntryChanges() const;

    // Opens a block of the selected day for typing its title and note in its card, once open
    // drafts are settled.
    void openTextMode(const QUuid& id);
    // Opens a block of the selected day in the expanded editor, once open drafts are settled.
    void openExpandedBlock(const QUuid& id);
    // Ends the inline text mode, writing a changed draft; false while the draft cannot be written.
    bool closeTextMode();
    void cancelTextMode();
    // Closes the expanded editor without writing and saves at once.
    void closeExpandedBlock();
    // Writes the expanded draft (a calendar or planned block may take `kind`); false while it
    // cannot be written or when it waits in the entry editor for its overlaps.
    bool saveExpandedDraft(std::optional<BlockKind> kind);

    // The block of the selected day open in the expanded editor.
    std::optional<TimeBlock> expandedBlock() const;

private:
    WorklogStorePrivate& m_store;
    std::optional<QUuid> m_editingBlockID;
    std::shared_ptr<WeekEntryDraft> m_inlineDraft;
    std::optional<QUuid> m_expandedBlockID;
    std::shared_ptr<WeekEntryDraft> m_expandedDraft;
    std::optional<QUuid> m_titleFocusRequestID;
    std::optional<std::vector<QUuid>> m_reviewIDs;
    std::function<void()> m_commitActiveEditor;
};

// The editors of a store; of a const store, ones that only read.
WorklogStoreEditors& storeEditors(WorklogStore& store);
const WorklogStoreEditors& storeEditors(const WorklogStore& store);

} // namespace kavel
