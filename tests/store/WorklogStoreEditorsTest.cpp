/*
 * Checks how edits typed into the text mode and the expanded editor reach the stored block. A
 * draft is built from a block, handed to the store, changed through the same pointer and then
 * closed or saved; the returned bool says whether the edit was accepted. Both modes refuse a draft
 * whose block has changed since it was opened. New times that overlap a neighbour are not written
 * by the expanded editor but passed on as a pending change.
 */
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreUndo.h"

#include "EditingTestSupport.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

TEST(WorklogStoreEditors, TheTextModeWritesOnlyAValidChangeOfTheStoredBlock)
{
    // Minutes of the day: 540 to 600 is 09:00 to 10:00, and 570 to 630 overlaps its second half.
    // The overlap is already stored, so it must not block a new title.
    const TimeBlock edited = block(1, 540, 600);
    const TimeBlock parallel = block(2, 570, 630);
    EditingFixture f({edited, parallel});
    auto draft = draftOf(edited);
    storeEditors(*f.store).setEditingBlockID(edited.id);
    storeEditors(*f.store).setInlineDraft(draft);
    const std::size_t saves = f.saves();

    // Cleared title: the mode stays open until the user cancels.
    draft->setTitle(u"  "_s);
    EXPECT_FALSE(storeEditors(*f.store).closeTextMode());
    EXPECT_EQ(storeEditors(*f.store).inlineDraft(), draft);

    // A new title is written at once, overlaps or not.
    draft->setTitle(u"Renamed"_s);
    EXPECT_TRUE(storeEditors(*f.store).closeTextMode());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
    EXPECT_FALSE(storeEditors(*f.store).editingBlockID());
    EXPECT_EQ(f.find(edited.id)->title, u"Renamed"_s);
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::updated);
    // One save since the count was taken: the refused blank title wrote nothing.
    EXPECT_EQ(f.saves(), saves + 1);

    // The draft was opened on the block as it was before: it is not written over the change.
    auto stale = draftOf(edited);
    stale->setNote(u"note"_s);
    storeEditors(*f.store).setInlineDraft(stale);
    EXPECT_FALSE(storeEditors(*f.store).closeTextMode());
    // The refused draft is still held, so it takes an explicit cancel to drop it.
    storeEditors(*f.store).cancelTextMode();
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
    EXPECT_EQ(f.find(edited.id)->note, QString());

    // Closing without typing writes nothing.
    storeEditors(*f.store).setInlineDraft(draftOf(*f.find(edited.id)));
    EXPECT_TRUE(storeEditors(*f.store).closeTextMode());
    // Still the single step of the rename: neither the refused draft nor the untouched one
    // recorded another.
    EXPECT_EQ(f.undoSteps(), 1u);
}

TEST(WorklogStoreEditors, TheExpandedEditorConfirmsTextAtOnceAndHandsOverlappingTimesToTheEntryEditor)
{
    const TimeBlock shown = block(1, 540, 600);
    const TimeBlock neighbour = block(2, 600, 660);
    EditingFixture f({shown, neighbour});
    auto draft = draftOf(shown);
    storeEditors(*f.store).setExpandedBlockID(shown.id);
    storeEditors(*f.store).setExpandedDraft(draft);

    // 10:30 is minute 630, half an hour into the neighbour that starts at 600.
    draft->setEnd(u"10:30"_s);
    // False means not written here, not still open: the editor closes because the edit lives on in
    // the pending change, whose candidate ends at 630 while the stored block keeps 600.
    EXPECT_FALSE(storeEditors(*f.store).saveExpandedDraft(std::nullopt));
    EXPECT_FALSE(storeEditors(*f.store).expandedDraft());
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.endMinute, 630);
    EXPECT_EQ(f.find(shown.id), shown);

    storePendingChanges(*f.store).cancelPendingChange();
    // Same times as stored, so only the note differs and the save needs no detour through a
    // pending change.
    auto noted = draftOf(withTimes(shown, 540, 600));
    noted->setNote(u"done"_s);
    storeEditors(*f.store).setExpandedDraft(noted);
    EXPECT_TRUE(storeEditors(*f.store).saveExpandedDraft(std::nullopt));
    EXPECT_EQ(f.find(shown.id)->note, u"done"_s);

    // Changed elsewhere since the draft was opened: nothing is written.
    storeEditors(*f.store).setExpandedDraft(noted);
    EXPECT_FALSE(storeEditors(*f.store).saveExpandedDraft(std::nullopt));
    // Unlike the overlap above, this refusal keeps the draft, so the typed text is not lost.
    EXPECT_EQ(storeEditors(*f.store).expandedDraft(), noted);
}

TEST(WorklogStoreEditors, SavingWithAKindTakesOnlyCopiesAndPlansIntoTheLog)
{
    struct Row {
        const char* name;
        TimeBlock block;
        BlockKind expected;
        // Link state expected after the save; nullopt where the block has no calendar link.
        std::optional<CalendarLinkState> link;
    };
    const Row rows[] = {
        {"a plan becomes work", block(1, 540, 600, BlockKind::planned), BlockKind::logged, std::nullopt},
        {"a pause stays a pause", block(1, 540, 600, BlockKind::pause), BlockKind::pause, std::nullopt},
        {"an unchanged copy is taken over", calendarCopy(1, 540, 600), BlockKind::logged, CalendarLinkState::detached},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({row.block});
        storeEditors(*f.store).setExpandedBlockID(row.block.id);
        // The draft goes in unchanged, so a difference afterwards comes from the kind passed to
        // the save. For the pause the save succeeds as well, but the kind is not applied.
        storeEditors(*f.store).setExpandedDraft(draftOf(row.block));
        EXPECT_TRUE(storeEditors(*f.store).saveExpandedDraft(BlockKind::logged));
        EXPECT_EQ(f.find(row.block.id)->kind, row.expected);
        EXPECT_EQ(f.find(row.block.id)->calendarLinkState, row.link);
        EXPECT_FALSE(storeEditors(*f.store).expandedDraft());
    }
}

} // namespace
} // namespace kavel
