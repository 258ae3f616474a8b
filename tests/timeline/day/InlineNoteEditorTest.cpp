/*
 * Drives the note panel that opens below a block's card and checks what reaches the store. The
 * tests open it through the store's editors, then send keys and clicks to the panel's field and
 * checkmark. Typed text lives in an inline draft until a commit copies it to the block, so draft,
 * stored note and save count are compared separately. The last test is about geometry: whether the
 * timeline makes room for the panel and scrolls to it.
 */
#include "timeline/day/DayTimelineFixture.h"

#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "timeline/day/InlineNoteEditor.h"

#include <QScrollBar>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using InlineNoteEditorTest = DayTimelineFixture;

TEST_F(InlineNoteEditorTest, CtrlReturnWritesTheNoteOnceAndEscapeDropsIt)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    // Counted after the block is set and shown, so that saves made by the setup don't matter. The
    // commit must then add exactly one, however many keys were typed before it.
    const std::size_t before = saves();
    storeEditors(*store).openTextMode(numberedId(1));
    InlineNoteEditor* editor = cardOf(1).noteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->field()->objectName(), QStringLiteral("inlineNote"));
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral("first"));
    QTest::keyClick(editor->field(), Qt::Key_Return); // a line break, no commit
    QTest::keyClicks(editor->field(), QStringLiteral("second"));
    EXPECT_EQ(storeEditors(*store).inlineDraft()->note(), QStringLiteral("first\nsecond"));
    EXPECT_EQ(stored(1)->note, QString());
    QTest::keyClick(editor->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stored(1)->note, QStringLiteral("first\nsecond"));
    EXPECT_EQ(storeEditors(*store).editingBlockID(), std::nullopt);
    EXPECT_EQ(saves(), before + 1);

    // The commit closed the text mode, so the panel is asked for again instead of going through
    // the old pointer. This time Escape ends it: " more" reaches the draft at most, and the stored
    // note stays as the commit left it.
    storeEditors(*store).openTextMode(numberedId(1));
    editor = cardOf(1).noteEditor();
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral(" more"));
    QTest::keyClick(editor->field(), Qt::Key_Escape);
    EXPECT_EQ(storeEditors(*store).editingBlockID(), std::nullopt);
    EXPECT_EQ(stored(1)->note, QStringLiteral("first\nsecond"));
}

TEST_F(InlineNoteEditorTest, AnUnchangedNoteClosesWithoutAStep)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    const std::size_t before = saves();
    storeEditors(*store).openTextMode(numberedId(1));
    // The checkmark commits as Ctrl+Return does, but here the draft still equals the stored note,
    // so the editor closes without a save.
    QTest::mouseClick(cardOf(1).noteEditor()->checkmark(), Qt::LeftButton);
    EXPECT_EQ(storeEditors(*store).editingBlockID(), std::nullopt);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());
    EXPECT_EQ(saves(), before);
}

TEST_F(InlineNoteEditorTest, ARefusedCommitStaysOpenAndSaysWhy)
{
    // The missing title is what makes the store refuse, not the note. The editor must then keep
    // both the editing state and the typed draft, so that nothing is lost while the title is
    // mended.
    TimeBlock untitled = block(1, 600, 660);
    untitled.title.clear();
    storeBlockEdits(*store).setBlocks({untitled});
    show();
    storeEditors(*store).openTextMode(numberedId(1));
    InlineNoteEditor* editor = cardOf(1).noteEditor();
    editor->field()->setFocus();
    QTest::keyClicks(editor->field(), QStringLiteral("typed"));
    QTest::mouseClick(editor->checkmark(), Qt::LeftButton);
    EXPECT_EQ(storeEditors(*store).editingBlockID(), numberedId(1));
    ASSERT_TRUE(storeBanners(*store).statusMessage());
    EXPECT_FALSE(storeBanners(*store).statusMessage()->isEmpty());
    EXPECT_EQ(storeEditors(*store).inlineDraft()->note(), QStringLiteral("typed"));
    EXPECT_EQ(stored(1)->note, QString());
}

// The panel hangs below its card: for a block that ends at the last hour shown, the timeline
// makes room below the day and scrolls the whole panel, its checkmark included, into view.
TEST_F(InlineNoteEditorTest, APanelBelowTheLastHourIsReachableWhole)
{
    storeBlockEdits(*store).setBlocks({block(1, 1020, 1080), block(2, 600, 660)});
    show(1000, 500);
    ASSERT_EQ(view->range().upper, 1080);
    QScrollBar* bar = view->verticalArea()->verticalScrollBar();
    // Start at the top, so that opening the panel of block 1 has to do the scrolling itself.
    bar->setValue(0);
    const int dayHeight = view->canvas()->height();

    // Both rectangles count: the viewport shows whether the panel was scrolled to, the canvas
    // whether it was made tall enough. Qt clips a child to its parent, so a panel past the
    // canvas's edge would be cut off at any scroll position.
    const auto wholeInView = [&](QWidget* widget) {
        const QRect inViewport(widget->mapTo(view->verticalArea()->viewport(), QPoint(0, 0)), widget->size());
        const QRect inCanvas(widget->mapTo(view->canvas(), QPoint(0, 0)), widget->size());
        return view->verticalArea()->viewport()->rect().contains(inViewport) && view->canvas()->rect().contains(inCanvas);
    };
    for (int n : {1, 2}) {
        storeEditors(*store).openTextMode(numberedId(n));
        InlineNoteEditor* editor = cardOf(n).noteEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(wholeInView(editor)) << n;
        EXPECT_TRUE(wholeInView(editor->checkmark())) << n;
        // Closed within the loop, so that block 2 starts from a day without extra room and the
        // height checks below see no open panel.
        storeEditors(*store).cancelTextMode();
    }
    // Closed, the day ends at its last hour again.
    EXPECT_EQ(view->canvas()->height(), dayHeight);
    EXPECT_EQ(view->verticalArea()->widget()->height(), dayHeight + 8);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
