#include "timeline/day/DayTimelineFixture.h"

#include "reference-editor/ReferenceTextView.h"
#include "timeline/day/InlineNoteEditor.h"

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using InlineNoteEditorTest = DayTimelineFixture;

TEST_F(InlineNoteEditorTest, CtrlReturnWritesTheNoteOnceAndEscapeDropsIt)
{
    store->setBlocks({block(1, 600, 660)});
    show();
    const std::size_t before = saves();
    store->openTextMode(numberedId(1));
    InlineNoteEditor* editor = cardOf(1).noteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->field()->objectName(), QStringLiteral("inlineNote"));
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral("first"));
    QTest::keyClick(editor->field(), Qt::Key_Return); // a line break, no commit
    QTest::keyClicks(editor->field(), QStringLiteral("second"));
    EXPECT_EQ(store->inlineDraft()->note(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(stored(1)->note, QString());
    QTest::keyClick(editor->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stored(1)->note, QStringLiteral("first\nsecond"));
    EXPECT_EQ(store->editingBlockID(), std::nullopt);
    EXPECT_EQ(saves(), before + 1);

    store->openTextMode(numberedId(1));
    editor = cardOf(1).noteEditor();
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral(" more"));
    QTest::keyClick(editor->field(), Qt::Key_Escape);
    EXPECT_EQ(store->editingBlockID(), std::nullopt);
    EXPECT_EQ(stored(1)->note, QStringLiteral("first\nsecond"));
}

TEST_F(InlineNoteEditorTest, AnUnchangedNoteClosesWithoutAStep)
{
    store->setBlocks({block(1, 600, 660)});
    show();
    const std::size_t before = saves();
    store->openTextMode(numberedId(1));
    QTest::mouseClick(cardOf(1).noteEditor()->checkmark(), Qt::LeftButton);
    EXPECT_EQ(store->editingBlockID(), std::nullopt);
    EXPECT_FALSE(store->pendingChange());
    EXPECT_EQ(saves(), before);
}

TEST_F(InlineNoteEditorTest, ARefusedCommitStaysOpenAndSaysWhy)
{
    TimeBlock untitled = block(1, 600, 660);
    untitled.title.clear();
    store->setBlocks({untitled});
    show();
    store->openTextMode(numberedId(1));
    InlineNoteEditor* editor = cardOf(1).noteEditor();
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral("typed"));
    QTest::mouseClick(editor->checkmark(), Qt::LeftButton);
    EXPECT_EQ(store->editingBlockID(), numberedId(1));
    ASSERT_TRUE(store->statusMessage());
    EXPECT_FALSE(store->statusMessage()->isEmpty());
    EXPECT_EQ(store->inlineDraft()->note(), QStringLiteral("typed"));
    EXPECT_EQ(stored(1)->note, QString());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
