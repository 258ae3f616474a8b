/*
 * Checks how a card looks while it is hovered, dragged or selected: its shadow, scale and lift
 * values, and the pixels the canvas paints around it. Animation runs on the fixture's scheduler,
 * which the tests advance by hand, so a value halfway through can be checked without waiting. A
 * drag whose last argument is false leaves the button down, and the test sends the release itself
 * if it needs one. The last test follows the top resize grip, whose mouse events arrive at the
 * canvas and not at the card.
 */
#include "timeline/day/DayTimelineFixture.h"

#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"

#include <QDir>
#include <QImage>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using TimeBlockLookTest = DayTimelineFixture;
using Shadow = TimeBlockView::Shadow;
using namespace std::chrono_literals;

void hover(TimeBlockView& card)
{
    // The event is sent straight to the card, so the hover look doesn't depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), card.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&card, &enter);
}

// The darkest red-green-blue sum in a row of the canvas picture, just below a card.
int darkness(const QImage& image, int y, int left, int right)
{
    // Starts at white, so an empty span gives 0. The result is turned round to grow with darkness:
    // a darkest pixel of 200, 200, 200 sums to 600 and returns 765 - 600 = 165.
    int darkest = 3 * 255;
    for (int x = left; x < right; ++x) {
        const QColor c = image.pixelColor(x, y);
        darkest = std::min(darkest, c.red() + c.green() + c.blue());
    }
    return 3 * 255 - darkest;
}

TEST_F(TimeBlockLookTest, AMoveLiftsTheCardOverATenthOfASecondAndSetsItDownAgain)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    TimeBlockView& card = cardOf(1);
    hover(card);
    EXPECT_EQ(card.shadow(), (Shadow{0.07, 5, 2}));
    EXPECT_EQ(card.scale(), 1.0);

    drag(card, centre(card.moveHandleRect()), {6, 30}, false);
    ASSERT_TRUE(card.moving());
    EXPECT_EQ(card.moveLift(), 0.0); // the first frame is still the resting look
    // At 48 of 100 ms a linear lift would be 0.48, so a value above 0.5 tells easing out from a
    // straight line. The next 60 ms bring the total to 108, past the end.
    fixture.scheduler.advance(48ms);
    EXPECT_GT(card.moveLift(), 0.5); // eased out: most of the way after half the time
    EXPECT_LT(card.moveLift(), 1.0);
    EXPECT_GT(card.shadow().radius, 5);
    EXPECT_LT(card.shadow().radius, 10);
    fixture.scheduler.advance(60ms);
    EXPECT_EQ(card.moveLift(), 1.0);
    EXPECT_DOUBLE_EQ(card.scale(), 1.008);
    EXPECT_EQ(card.shadow(), (Shadow{0.18, 10, 5}));

    // Letting go sets the card down the same way, back to its hover shadow.
    const QPointF global = card.mapToGlobal(centre(card.moveHandleRect()));
    send(&card, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(card.moving());
    // The button is up, but the lift falls only with the scheduler's frames: until the clock
    // moves, the card still has its full lift.
    EXPECT_EQ(card.moveLift(), 1.0);
    fixture.scheduler.advance(100ms);
    EXPECT_EQ(card.moveLift(), 0.0);
    EXPECT_EQ(card.shadow(), (Shadow{0.07, 5, 2}));
    EXPECT_EQ(card.scale(), 1.0);
}

TEST_F(TimeBlockLookTest, ASelectionEasesInOverFourteenHundredthsAndAResizeNeverAnimates)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660), block(2, 700, 760)});
    show();
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    EXPECT_EQ(cardOf(1).selectionLift(), 0.0);
    // 64 ms lie inside the 140 ms of the animation; the 80 ms after them make 144, just past its
    // end.
    fixture.scheduler.advance(64ms);
    EXPECT_GT(cardOf(1).selectionLift(), 0.0);
    EXPECT_LT(cardOf(1).selectionLift(), 1.0);
    fixture.scheduler.advance(80ms);
    EXPECT_EQ(cardOf(1).selectionLift(), 1.0);

    // While an edge is dragged, a selection shows at once.
    TimeBlockView& second = cardOf(2);
    drag(second, centre(second.resizeHandleRect(TimeBlockView::ResizeEdge::bottom)), {13}, false);
    ASSERT_TRUE(second.resizing());
    storeSelection(*store).setSelectedBlockID(numberedId(2));
    EXPECT_EQ(second.selectionLift(), 1.0);
}

TEST_F(TimeBlockLookTest, ReducedMotionChangesTheLookAtOnce)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    view->setReduceMotion([] { return true; });
    TimeBlockView& card = cardOf(1);
    // Compared with the count before the drag, not with zero, since other work may already be
    // waiting in the scheduler.
    const std::size_t planned = fixture.scheduler.pending();
    drag(card, centre(card.moveHandleRect()), {6, 30}, false);
    ASSERT_TRUE(card.moving());
    EXPECT_EQ(card.moveLift(), 1.0);
    EXPECT_EQ(card.shadow(), (Shadow{0.18, 10, 5}));
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    EXPECT_EQ(card.selectionLift(), 1.0);
    EXPECT_EQ(fixture.scheduler.pending(), planned); // no frames planned
}

TEST_F(TimeBlockLookTest, TheCanvasDrawsTheShadowBelowAHoveredOrLiftedCard)
{
    storeBlockEdits(*store).setBlocks({block(1, 600, 660)});
    show();
    TimeBlockView& card = cardOf(1);
    const int below = card.y() + int(card.cardHeight()) + 2;
    const int left = card.x() + 20;
    const int right = card.x() + card.width() - 20;
    const auto shade = [&] { return darkness(view->canvas()->grab().toImage(), below, left, right); };
    const int plain = shade();
    hover(card);
    const int hovered = shade();
    // The 6 points start the move, then the pointer goes back to 1 point, less than a minute's
    // worth. The card is lifted but stays at its old time, so its shadow is measured at the same
    // place as before.
    drag(card, centre(card.moveHandleRect()), {6, 1}, false);
    fixture.scheduler.advance(100ms);
    // Sampled 5 points below the card instead of 2, because the lifted shadow reaches further down
    // than the hover shadow.
    const int lifted = darkness(view->canvas()->grab().toImage(), card.y() + int(card.cardHeight()) + 5, left, right);
    EXPECT_GT(hovered, plain);
    EXPECT_GT(lifted, hovered);
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    view->canvas()->grab().save(pictures + QStringLiteral("/card-lifted.png"));
}

TEST_F(TimeBlockLookTest, TheTopGripReachesFivePointsAboveTheCard)
{
    // Block 2 starts 20 minutes below block 1's end, so the strip above it is canvas.
    storeBlockEdits(*store).setBlocks({block(1, 540, 580), block(2, 600, 660)});
    show();
    TimeBlockView& card = cardOf(2);
    QWidget* canvas = view->canvas();
    // 3 points above the card's top edge and in the middle of its width, where the grip is. No
    // child widget lies there, so the canvas gets the mouse events and has to hand them to the
    // card.
    const QPointF above = canvas->mapToGlobal(QPointF(card.x() + card.width() / 2.0, card.y() - 3));
    EXPECT_EQ(canvas->childAt(canvas->mapFromGlobal(above).toPoint()), nullptr);

    // A double click there neither starts an entry nor opens the block.
    send(canvas, QEvent::MouseButtonDblClick, above, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(storePendingChanges(*store).pendingChange());

    send(canvas, QEvent::MouseButtonPress, above, Qt::LeftButton, Qt::LeftButton);
    send(canvas, QEvent::MouseMove, above + QPointF(0, -1), Qt::NoButton, Qt::LeftButton);
    // 14 points up are 10.8 minutes at 1.3 points per minute, which gives a step of 10: the start
    // goes from 600 to 590, and the end stays at 660.
    send(canvas, QEvent::MouseMove, above + QPointF(0, -14), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(card.resizing());
    EXPECT_EQ(card.shownBlock().startMinute, 590);
    send(canvas, QEvent::MouseButtonRelease, above + QPointF(0, -14), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(card.resizing());
    EXPECT_EQ(stored(2)->startMinute, 590);
    EXPECT_EQ(stored(2)->endMinute, 660);

    // Beside the grip the strip stays the canvas's: a double click there starts an entry.
    const QPointF aside = canvas->mapToGlobal(QPointF(card.x() + 20, card.y() - 3));
    send(canvas, QEvent::MouseButtonDblClick, aside, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(storePendingChanges(*store).pendingChange());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
