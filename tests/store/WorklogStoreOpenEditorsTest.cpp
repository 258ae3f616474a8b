#include "store/WorklogStore.h"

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

    f.store->openTextMode(numberedId(2));
    f.store->openTextMode(numberedId(9));
    EXPECT_FALSE(f.store->inlineDraft());
    EXPECT_FALSE(f.store->editingBlockID());
    EXPECT_FALSE(f.store->selectedBlockID());

    f.store->openTextMode(shown.id);
    EXPECT_EQ(f.store->selectedBlockID(), shown.id);
    EXPECT_EQ(f.store->editingBlockID(), shown.id);
    const std::shared_ptr<WeekEntryDraft> draft = f.store->inlineDraft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->day(), dayKey(today));
    EXPECT_EQ(draft->original(), shown);
    EXPECT_EQ(draft->candidate(), shown);

    // Closing without typing writes nothing: no step, no save, no feedback.
    const std::size_t saves = f.saves();
    EXPECT_TRUE(f.store->closeTextMode());
    EXPECT_FALSE(f.store->inlineDraft());
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
    EXPECT_FALSE(f.store->actionFeedback());

    // Typed text goes through a confirmation of its own.
    f.store->openTextMode(shown.id);
    f.store->inlineDraft()->setTitle(u"Standup"_s);
    EXPECT_TRUE(f.store->closeTextMode());
    EXPECT_EQ(f.find(shown.id)->title, u"Standup"_s);
    EXPECT_EQ(f.undoSteps(), 1u);
}

TEST(WorklogStoreOpenEditors, TheExpandedEditorTakesOverFromTheTextMode)
{
    const TimeBlock first = block(1, 540, 600);
    const TimeBlock second = block(2, 600, 660);
    EditingFixture f({first, second});
    f.store->openTextMode(first.id);
    f.store->setTitleFocusRequestID(first.id);

    f.store->openExpandedBlock(second.id);

    EXPECT_FALSE(f.store->editingBlockID());
    EXPECT_FALSE(f.store->inlineDraft()) << "the untouched inline draft ends";
    EXPECT_FALSE(f.store->titleFocusRequestID());
    EXPECT_EQ(f.store->selectedBlockID(), second.id);
    EXPECT_EQ(f.store->expandedBlockID(), second.id);
    EXPECT_EQ(f.store->expandedBlock(), second);
    ASSERT_TRUE(f.store->expandedDraft());
    EXPECT_EQ(f.store->expandedDraft()->original(), second);
    EXPECT_TRUE(f.asked.messages.empty());

    // A block of another day is not opened.
    f.store->setDays({{dayKey(today), {first, second}}, {dayKey(today.addDays(-1)), {block(3, 540, 600)}}});
    f.store->openExpandedBlock(numberedId(3));
    EXPECT_EQ(f.store->expandedBlockID(), second.id);
}

TEST(WorklogStoreOpenEditors, TypedTextIsSettledBeforeAnotherEditorOpens)
{
    const TimeBlock first = block(1, 540, 600);
    const TimeBlock second = block(2, 600, 660);
    EditingFixture f({first, second});
    f.store->openExpandedBlock(first.id);
    const std::shared_ptr<WeekEntryDraft> typed = f.store->expandedDraft();
    typed->setNote(u"agenda"_s);

    f.asked.answers = {KeepChangesAnswer::keepEditing};
    f.store->openTextMode(second.id);
    EXPECT_EQ(f.asked.messages, std::vector<QString>{entryQuestion()});
    EXPECT_EQ(f.store->expandedDraft(), typed);
    EXPECT_FALSE(f.store->inlineDraft());

    // Saved from the question, the block is written first and the text mode opens on it as written.
    f.asked.answers = {KeepChangesAnswer::save};
    f.store->openTextMode(first.id);
    EXPECT_FALSE(f.store->expandedDraft());
    ASSERT_TRUE(f.store->inlineDraft());
    EXPECT_EQ(f.find(first.id)->note, u"agenda"_s);
    EXPECT_EQ(f.store->inlineDraft()->original(), f.find(first.id));
    EXPECT_TRUE(f.store->closeTextMode()) << "a draft of the block as written can be closed";

    // Discarded, the block stays as it was.
    f.store->openExpandedBlock(second.id);
    f.store->expandedDraft()->setTitle(u"Lost"_s);
    f.asked.answers = {KeepChangesAnswer::discard};
    f.store->openExpandedBlock(first.id);
    EXPECT_EQ(f.store->expandedBlockID(), first.id);
    EXPECT_EQ(f.find(second.id), second);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
