/*
 * Tests how the inline text mode and the expanded editor open, close and replace each other. An
 * editor works on a draft of a block from the selected day, and the block itself changes only when
 * that draft is confirmed. Before another editor opens, the current draft is settled: an untouched
 * one ends silently, a changed one leads to a question whose answer decides whether the new editor
 * opens at all.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"

#include "EditingTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

TEST(WorklogStoreOpenEditors, TheTextModeOpensOnABlockOfTheSelectedDayOnly)
{
    const TimeBlock shown = block(1, 540, 600);
    EditingFixture f({shown});
    f.store->setDays({{dayKey(today), {shown}}, {dayKey(today.addDays(1)), {block(2, 540, 600)}}});

    // Block 2 exists, but on the next day, and block 9 exists nowhere. Both calls must leave the
    // draft, the edited block and the selection empty.
    storeEditors(*f.store).openTextMode(numberedId(2));
    storeEditors(*f.store).openTextMode(numberedId(9));
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
    EXPECT_FALSE(storeEditors(*f.store).editingBlockID());
    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());

    storeEditors(*f.store).openTextMode(shown.id);
    EXPECT_EQ(storeSelection(*f.store).selectedBlockID(), shown.id);
    EXPECT_EQ(storeEditors(*f.store).editingBlockID(), shown.id);
    const std::shared_ptr<WeekEntryDraft> draft = storeEditors(*f.store).inlineDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->day(), dayKey(today));
    EXPECT_EQ(draft->original(), shown);
    // As long as nothing is typed, the block the draft would produce equals its original. That is
    // how closing can tell that there is nothing to write.
    EXPECT_EQ(draft->candidate(), shown);

    // Closing without typing writes nothing: no step, no save, no feedback.
    const std::size_t saves = f.saves();
    EXPECT_TRUE(storeEditors(*f.store).closeTextMode());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback());

    // Typed text goes through a confirmation of its own.
    storeEditors(*f.store).openTextMode(shown.id);
    storeEditors(*f.store).inlineDraft()->setTitle(u"Standup"_s);
    EXPECT_TRUE(storeEditors(*f.store).closeTextMode());
    EXPECT_EQ(f.find(shown.id)->title, u"Standup"_s);
    EXPECT_EQ(f.undoSteps(), 1u);
}

TEST(WorklogStoreOpenEditors, TheExpandedEditorTakesOverFromTheTextMode)
{
    const TimeBlock first = block(1, 540, 600);
    const TimeBlock second = block(2, 600, 660);
    EditingFixture f({first, second});
    storeEditors(*f.store).openTextMode(first.id);
    // A request for the title focus belongs to the text mode's block. If it outlived the switch,
    // it would point at a block that is no longer being edited.
    storeEditors(*f.store).setTitleFocusRequestID(first.id);

    storeEditors(*f.store).openExpandedBlock(second.id);

    EXPECT_FALSE(storeEditors(*f.store).editingBlockID());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft()) << "the untouched inline draft ends";
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
    EXPECT_EQ(storeSelection(*f.store).selectedBlockID(), second.id);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), second.id);
    EXPECT_EQ(storeEditors(*f.store).expandedBlock(), second);
    ASSERT_TRUE(storeEditors(*f.store).expandedDraft());
    EXPECT_EQ(storeEditors(*f.store).expandedDraft()->original(), second);
    EXPECT_TRUE(f.asked.messages.empty());

    // A block of another day is not opened.
    f.store->setDays({{dayKey(today), {first, second}}, {dayKey(today.addDays(-1)), {block(3, 540, 600)}}});
    storeEditors(*f.store).openExpandedBlock(numberedId(3));
    // A refused call leaves the editor that is already open untouched instead of closing it first.
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), second.id);
}

TEST(WorklogStoreOpenEditors, TypedTextIsSettledBeforeAnotherEditorOpens)
{
    const TimeBlock first = block(1, 540, 600);
    const TimeBlock second = block(2, 600, 660);
    EditingFixture f({first, second});
    storeEditors(*f.store).openExpandedBlock(first.id);
    const std::shared_ptr<WeekEntryDraft> typed = storeEditors(*f.store).expandedDraft();
    typed->setNote(u"agenda"_s);

    // Keeping the edit refuses the text mode even though it was meant for a different block, and
    // the same draft object stays open.
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeEditors(*f.store).openTextMode(second.id);
    EXPECT_EQ(f.asked.messages, std::vector<QString>{entryQuestion()});
    EXPECT_EQ(storeEditors(*f.store).expandedDraft(), typed);
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());

    // Saved from the question, the block is written first and the text mode opens on it as written.
    f.asked.answers = {KeepChangesAnswer::save};
    storeEditors(*f.store).openTextMode(first.id);
    EXPECT_FALSE(storeEditors(*f.store).expandedDraft());
    ASSERT_TRUE(storeEditors(*f.store).inlineDraft());
    EXPECT_EQ(f.find(first.id)->note, u"agenda"_s);
    EXPECT_EQ(storeEditors(*f.store).inlineDraft()->original(), f.find(first.id));
    EXPECT_TRUE(storeEditors(*f.store).closeTextMode()) << "a draft of the block as written can be closed";

    // Discarded, the block stays as it was.
    storeEditors(*f.store).openExpandedBlock(second.id);
    storeEditors(*f.store).expandedDraft()->setTitle(u"Lost"_s);
    f.asked.answers = {KeepChangesAnswer::discard};
    storeEditors(*f.store).openExpandedBlock(first.id);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), first.id);
    // The typed title lived only in the draft, so discarding it needs no change to the stored
    // block.
    EXPECT_EQ(f.find(second.id), second);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
