#include "timeline/day/DayTimelineFixture.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"
#include "timeline/day/DayHourRail.h"
#include "support/Pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

using namespace std::chrono_literals;
using DayTimelineViewTest = DayTimelineFixture;

QScrollBar* verticalBar(DayTimelineView& v)
{
    return v.verticalArea()->verticalScrollBar();
}

TEST_F(DayTimelineViewTest, HeaderShowsTheRangeAndTheNowButtonOnlyToday)
{
    show();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("timelineRange"))->text(), QStringLiteral("08:00–18:00"));
    auto* now = view->findChild<QPushButton*>(QStringLiteral("timelineJumpToNow"));
    EXPECT_TRUE(now->isVisible());
    EXPECT_EQ(now->text(), l10n(u"Jetzt"));
    EXPECT_EQ(view->rail()->currentMinute(), 600);
    EXPECT_EQ(view->canvas()->currentMinute(), 600);

    view->setNow(at(today.addDays(1), 10));
    EXPECT_FALSE(now->isVisible());
    EXPECT_EQ(view->rail()->currentMinute(), std::nullopt);
    EXPECT_EQ(view->nowAnchorMinute(), std::nullopt);
    EXPECT_EQ(view->dayFocusAnchorMinute(), std::nullopt);
}

// Blocks 1 to `count`, of 10 minutes each, all beginning within the first hour of the range.
std::vector<TimeBlock> crowdedDay(int count)
{
    std::vector<TimeBlock> blocks;
    for (int n = 1; n <= count; ++n)
        blocks.push_back(block(n, 480 + n % 50, 490 + n % 50));
    return blocks;
}

TEST_F(DayTimelineViewTest, ADayBeyondTheBoundDrawsItsFirstBlocksAndSaysHowManyMore)
{
    storeBlockEdits(*store).setBlocks(crowdedDay(3000));
    show();
    auto* hidden = view->findChild<QLabel*>(QStringLiteral("timelineHiddenEntries"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(view->canvas()->cards().size(), 1440u);
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_EQ(hidden->text(), l10n(u"%@ weitere Einträge nicht angezeigt", {QStringLiteral("1560")}));
    // The cards are the day's first blocks in block order.
    const std::vector<TimeBlock> stored = storeBlockEdits(*store).blocks();
    EXPECT_NE(view->card(stored[1439].id), nullptr);
    EXPECT_EQ(view->card(stored[1440].id), nullptr);
    savePicture(*view, QStringLiteral("day-beyond-the-bound"));

    storeBlockEdits(*store).setBlocks(crowdedDay(1441));
    EXPECT_EQ(hidden->text(), l10n(u"1 weiterer Eintrag nicht angezeigt"));
    storeBlockEdits(*store).setBlocks(crowdedDay(1440));
    EXPECT_EQ(view->canvas()->cards().size(), 1440u);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(DayTimelineViewTest, NowIsTakenInTheStoresCalendar)
{
    // The machine runs in New York, the log in Berlin: 10:00 in Berlin is 04:00 there.
    ScopedSystemZone zone("America/New_York");
    show();
    EXPECT_EQ(view->canvas()->currentMinute(), 600);
    EXPECT_EQ(view->nowAnchorMinute(), 600);
}

TEST_F(DayTimelineViewTest, TheCanvasWidensForParallelBlocks)
{
    storeBlockEdits(*store).setBlocks({block(1, 540, 600), block(2, 540, 600), block(3, 540, 600)});
    show(600, 700);
    EXPECT_DOUBLE_EQ(view->canvasWidth(), 576);
    EXPECT_GT(view->horizontalArea()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DayTimelineViewTest, SixParallelBlocksShowASidewaysBarInViewThatReachesTheLast)
{
    std::vector<TimeBlock> six;
    for (int n = 1; n <= 6; ++n)
        six.push_back(block(n, 540, 600));
    storeBlockEdits(*store).setBlocks(six);
    show(860, 500);
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(view->canvasWidth(), 188 * 6 + 12);

    // The bar shows at the foot of the visible view, whatever part of the day is scrolled to.
    auto* sideways = view->findChild<QScrollBar*>(QStringLiteral("timelineSidewaysBar"));
    ASSERT_NE(sideways, nullptr);
    for (const int scrolled : {0, verticalBar(*view)->maximum()}) {
        verticalBar(*view)->setValue(scrolled);
        QApplication::processEvents();
        EXPECT_TRUE(sideways->isVisible());
        const QRect onView(sideways->mapTo(view.get(), QPoint()), sideways->size());
        EXPECT_TRUE(view->rect().contains(onView)) << scrolled;
        EXPECT_GE(onView.top(), view->verticalArea()->geometry().bottom());
    }
    QScrollBar* area = view->horizontalArea()->horizontalScrollBar();
    EXPECT_EQ(sideways->maximum(), area->maximum());
    EXPECT_GT(sideways->maximum(), 0);

    // Moved to its end, it brings the sixth card wholly into the room beside the rail.
    verticalBar(*view)->setValue(0);
    sideways->setValue(sideways->maximum());
    QApplication::processEvents();
    EXPECT_EQ(area->value(), area->maximum());
    QWidget* sixth = view->card(six.back().id);
    ASSERT_NE(sixth, nullptr);
    const QRect shown(sixth->mapTo(view->horizontalArea()->viewport(), QPoint()), sixth->size());
    EXPECT_TRUE(view->horizontalArea()->viewport()->rect().contains(shown));
    savePicture(*view, QStringLiteral("day-six-parallel-scrolled"));

    // Back to a day that fits: the bar goes.
    storeBlockEdits(*store).setBlocks({block(1, 540, 600)});
    QApplication::processEvents();
    EXPECT_FALSE(sideways->isVisible());
}

TEST_F(DayTimelineViewTest, ADayThatFitsBesideTheRailHasNoSidewaysScrollBar)
{
    // The vertical scroll bar takes its own width here: the lanes fill the room left beside the
    // rail and the bar, 12 points short of its edge, at the smallest window and at wide ones,
    // when the view is first laid out and after any later layout.
    const auto fitsBesideTheRail = [this](int width, const char* when) {
        SCOPED_TRACE(testing::Message() << width << " " << when);
        ASSERT_TRUE(verticalBar(*view)->isVisible());
        const int viewport = view->verticalArea()->viewport()->width();
        ASSERT_LT(viewport, width);
        EXPECT_EQ(view->horizontalArea()->width(), viewport - 58);
        EXPECT_DOUBLE_EQ(view->canvasWidth(), viewport - 70);
        EXPECT_EQ(view->horizontalArea()->horizontalScrollBar()->maximum(), 0);
        // Scrolled to its end, the day shows no sideways bar under its last hour.
        verticalBar(*view)->setValue(verticalBar(*view)->maximum());
        QApplication::processEvents();
        EXPECT_FALSE(view->horizontalArea()->horizontalScrollBar()->isVisible());
    };
    for (const int width : {740, 850, 1000, 1400}) {
        show(width, 400);
        QApplication::processEvents();
        fitsBesideTheRail(width, "first layout");
        view->setMinuteHeight(1.5);
        QApplication::processEvents();
        fitsBesideTheRail(width, "later layout");
    }
}

TEST_F(DayTimelineViewTest, ANewDayScrollsOnceAfterItsWait)
{
    storeBlockEdits(*store).setBlocks({block(1, 900, 960)});
    show(1000, 300);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), std::nullopt);
    fixture.scheduler.advance(149ms);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), std::nullopt);
    fixture.scheduler.advance(1ms);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), storeSelection(*store).selectedDate());
    // Today at 10:00 inside the window: the focus is now, centred.
    const int viewport = view->verticalArea()->viewport()->height();
    EXPECT_EQ(verticalBar(*view)->value(), int(std::lround(1.3 * 120 - viewport / 2.0)));

    // The same day shown again keeps its place; another day starts at the top.
    verticalBar(*view)->setValue(200);
    show(1000, 300);
    fixture.scheduler.advance(1s);
    EXPECT_EQ(verticalBar(*view)->value(), 200);
    storeNavigation(*store).selectDay(at(today.addDays(-1), 12));
    fixture.scheduler.advance(150ms);
    EXPECT_EQ(verticalBar(*view)->value(), 0);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), storeSelection(*store).selectedDate());
}

TEST_F(DayTimelineViewTest, TheFirstPositionOfAnEmptyDayShowsItsWholeCard)
{
    // At 03:00 the card sits under the early now line while the focus is the working day's start;
    // at 23:50 it would hang below the day's last hour.
    for (const int minute : {180, 1430}) {
        storeNavigation(*store).setDayTimelineInitializedDate(std::nullopt);
        view = std::make_unique<DayTimelineView>(*store);
        view->setDelayedCallScheduler(fixture.scheduler.scheduler());
        view->setNow(at(today, minute / 60, minute % 60));
        view->resize(1000, 400);
        view->show();
        fixture.scheduler.advance(150ms);
        ASSERT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), storeSelection(*store).selectedDate())
            << minute;
        const QWidget* card = view->canvas()->guidance();
        ASSERT_TRUE(card && !card->isHidden()) << minute;
        const int top = card->mapTo(view->verticalArea()->widget(), QPoint(0, 0)).y();
        const int shown = verticalBar(*view)->value();
        EXPECT_GE(top, shown) << minute;
        EXPECT_LE(top + card->height(), shown + view->verticalArea()->viewport()->height()) << minute;
        EXPECT_LE(card->geometry().bottom(), view->canvas()->height()) << minute;
    }
}

TEST_F(DayTimelineViewTest, TwoDaysInQuickSuccessionInitialiseOnlyTheSecond)
{
    show(1000, 300);
    storeNavigation(*store).selectDay(at(today.addDays(-1), 12));
    fixture.scheduler.advance(100ms);
    storeNavigation(*store).selectDay(at(today.addDays(-2), 12));
    fixture.scheduler.advance(100ms);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), std::nullopt);
    fixture.scheduler.advance(50ms);
    EXPECT_EQ(storeNavigation(*store).dayTimelineInitializedDate(), storeSelection(*store).selectedDate());
}

TEST_F(DayTimelineViewTest, TheNowButtonCentresTheCurrentTime)
{
    show(1000, 300);
    fixture.scheduler.advance(1s);
    verticalBar(*view)->setValue(0);
    const QUuid before = storeNavigation(*store).dayTimelineNowRequest();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("timelineJumpToNow")), Qt::LeftButton);
    EXPECT_NE(storeNavigation(*store).dayTimelineNowRequest(), before);
    const int viewport = view->verticalArea()->viewport()->height();
    EXPECT_EQ(verticalBar(*view)->value(), int(std::lround(1.3 * 120 - viewport / 2.0)));
    EXPECT_EQ(storeNavigation(*store).dayScrollOffset(), verticalBar(*view)->value());
}

TEST_F(DayTimelineViewTest, RememberedOffsetsSurviveTheFirstLayout)
{
    // Set before the view exists: the empty first layout must not record 0 over it.
    storeNavigation(*store).setDayScrollOffset(300);
    storeNavigation(*store).setDayTimelineInitializedDate(storeSelection(*store).selectedDate());
    show(1000, 300);
    EXPECT_EQ(verticalBar(*view)->value(), 300);
    EXPECT_EQ(storeNavigation(*store).dayScrollOffset(), 300);
    verticalBar(*view)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(storeNavigation(*store).dayScrollOffset(), verticalBar(*view)->value());

    // A new restore token puts the remembered offset back.
    storeNavigation(*store).setDayScrollOffset(120);
    EXPECT_NE(verticalBar(*view)->value(), 120);
    storeNavigation(*store).setTimelineScrollRestoreToken(QUuid::createUuid());
    EXPECT_EQ(verticalBar(*view)->value(), 120);
}

TEST_F(DayTimelineViewTest, ANewEntryOutOfSightIsBroughtIntoView)
{
    show(1000, 300);
    fixture.scheduler.advance(1s);
    verticalBar(*view)->setValue(0);
    ASSERT_EQ(storeNavigation(*store).dayScrollOffset(), 0);
    // A new entry at 16:00, well below the visible band.
    storePendingChanges(*store).beginEntry(QStringLiteral("Late"), 960, 1020);
    storePendingChanges(*store).confirmPendingChange(false, false);
    ASSERT_TRUE(storeUndo(*store).actionFeedback());
    ASSERT_EQ(storeUndo(*store).actionFeedback()->kind, WorklogActionFeedback::Kind::added);
    EXPECT_EQ(verticalBar(*view)->value(), 0);
    fixture.scheduler.advance(100ms);
    const int viewport = view->verticalArea()->viewport()->height();
    // Centred a little after its start: 16:30.
    EXPECT_EQ(verticalBar(*view)->value(),
              std::min(verticalBar(*view)->maximum(), int(std::lround(1.3 * 510 - viewport / 2.0))));
    EXPECT_GT(verticalBar(*view)->value(), 0);
}

TEST_F(DayTimelineViewTest, RailTicksFollowTheRange)
{
    show();
    EXPECT_DOUBLE_EQ(view->rail()->tickTop(480), 0);
    EXPECT_DOUBLE_EQ(view->rail()->tickTop(540), 78 - 6);
    EXPECT_DOUBLE_EQ(view->rail()->markerRect(600).top(), 156 - 10);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
