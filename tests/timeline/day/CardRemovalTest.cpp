#include "timeline/day/DayTimelineFixture.h"

#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreUndo.h"

#include <functional>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using CardRemovalTest = DayTimelineFixture;

// Undo and redo take cards away and bring them back while the pointer rests where they are: a
// card that goes leaves the hover, the focus and the stacking behind, and the cards left stay
// whole.
TEST_F(CardRemovalTest, UndoAndRedoWithThePointerWhereTheCardGoesOrComes)
{
    struct Case {
        const char* name;
        bool startsWithBlock2;
        // Returns the block the step made, moved or removed.
        std::function<QUuid(WorklogStore&)> step;
        // Where that block lies after the step and before it (none when it is not there).
        std::optional<std::int64_t> after;
        std::optional<std::int64_t> before;
    };
    const std::vector<Case> cases{
        {"creation", false,
         [](WorklogStore& s) {
             const auto id = storePendingChanges(s).beginEntry(QStringLiteral("Block 2"), 600, 660);
             storePendingChanges(s).confirmPendingChange(false, false);
             return id.value_or(QUuid());
         },
         600, std::nullopt},
        {"move", true,
         [](WorklogStore& s) {
             storeBlockEdits(s).moveBlock(numberedId(2), 600, storeCreation(s).visibleRange(at(today, 10)));
             return numberedId(2);
         },
         600, 720},
        {"deletion", true,
         [](WorklogStore& s) {
             storeBlockEdits(s).removeBlock(numberedId(2));
             return numberedId(2);
         },
         std::nullopt, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TimeBlock> blocks{block(1, 540, 570)};
        if (c.startsWithBlock2)
            blocks.push_back(block(2, 720, 780));
        storeBlockEdits(*store).setBlocks(blocks);
        show();
        const QUuid id = c.step(*store);
        ASSERT_EQ(view->card(id) != nullptr, c.after.has_value());

        // Onto the block where it is, else where it is about to be; from the side, so that the
        // pointer really moves each time.
        const auto pointAt = [&](std::optional<std::int64_t> here, std::optional<std::int64_t> other) {
            const std::int64_t minute = here.value_or(other.value_or(0)) + 30;
            QTest::mouseMove(view->canvas(), canvasPoint(minute));
            QTest::mouseMove(view->canvas(), canvasPoint(minute, 300));
            if (!here)
                return;
            TimeBlockView* card = view->card(id);
            ASSERT_NE(card, nullptr);
            // As after a click on it, the card has the focus too.
            card->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(card->underMouse());
            ASSERT_TRUE(card->hovered());
            ASSERT_EQ(view->state().hoveredBlockID, id);
        };
        const auto expectSound = [&](std::optional<std::int64_t> where) {
            for (TimeBlockView* card : view->canvas()->cards())
                ASSERT_NE(card, nullptr);
            EXPECT_EQ(view->card(id) != nullptr, where.has_value());
            if (view->state().hoveredBlockID) {
                EXPECT_NE(view->card(*view->state().hoveredBlockID), nullptr);
            }
            if (QWidget* focus = QApplication::focusWidget()) {
                EXPECT_TRUE(focus->isVisible());
            }
        };

        pointAt(c.after, c.before);
        storeUndo(*store).undoLastTimeChange();
        expectSound(c.before);

        pointAt(c.before, c.after);
        storeUndo(*store).redoLastChange();
        expectSound(c.after);

        // The cards taken away go once the loop runs; those left still follow the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pointAt(c.after, c.before);
        view.reset();
    }
}

// The window system's pointer grab holds the card a drag started on; the card may go before
// the button is let go.
TEST_F(CardRemovalTest, ACardTakenAwayMidDragLeavesNoDragBehind)
{
    storeBlockEdits(*store).setBlocks({block(1, 540, 570)});
    show();
    const auto id = storePendingChanges(*store).beginEntry(QStringLiteral("Block 2"), 600, 660);
    ASSERT_TRUE(id);
    storePendingChanges(*store).confirmPendingChange(false, false);
    TimeBlockView* card = view->card(*id);
    ASSERT_NE(card, nullptr);
    QWindow* window = view->windowHandle();
    const QPoint grip = card->mapTo(view.get(), card->moveHandleRect().center().toPoint());
    QTest::mouseMove(window, grip);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(window, grip + QPoint(0, 30));
    ASSERT_TRUE(card->moving());
    ASSERT_TRUE(storeActivity(*store).isInteracting());

    storeUndo(*store).undoLastTimeChange();
    EXPECT_FALSE(storeActivity(*store).isInteracting());
    EXPECT_EQ(view->state().interactionStart, std::nullopt);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->card(*id), nullptr);
    QTest::mouseMove(window, grip + QPoint(0, 60));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 60));
    EXPECT_EQ(storeBlockEdits(*store).blocks().size(), 1u);
    EXPECT_FALSE(storeActivity(*store).isInteracting());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
