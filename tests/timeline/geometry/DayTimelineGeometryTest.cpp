#include "timeline/geometry/DayTimelineGeometry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

namespace G = DayTimelineGeometry;

TEST(DayTimelineGeometry, DragDistancesBecomeFiveMinuteSteps)
{
    // At 1.3 points per minute a block first moves once the pointer covered three minutes.
    struct Case {
        double dy;
        std::int64_t minutes;
    };
    for (const Case c : {Case{0, 0}, Case{3.8, 0}, Case{4, 5}, Case{10.3, 5}, Case{10.5, 10}, Case{-3.8, 0},
                         Case{-4, -5}, Case{-10.5, -10}, Case{1.3 * 600, 600}}) {
        EXPECT_EQ(G::dragDelta(c.dy, 1.3), c.minutes) << c.dy;
    }
    // Nonsense input moves nothing rather than overflowing.
    EXPECT_EQ(G::dragDelta(std::numeric_limits<double>::infinity(), 1.3), 0);
    EXPECT_EQ(G::dragDelta(100, 0), 0);
}

TEST(DayTimelineGeometry, MinutesAndPointsMapBothWays)
{
    EXPECT_DOUBLE_EQ(G::yOf(540, 480, 1.3), 78);
    EXPECT_EQ(G::minuteAt(78, 480, 1.3), 540);
    EXPECT_EQ(G::minuteAt(77.9, 480, 1.3), 539); // truncated, not rounded
    EXPECT_EQ(G::minuteAt(0, 420, 1.3), 420);
}

TEST(DayTimelineGeometry, CanvasIsWideEnoughForTheWidestCluster)
{
    QHash<QUuid, TimelineColumn> columns;
    EXPECT_EQ(G::widestCluster(columns), std::nullopt);
    EXPECT_DOUBLE_EQ(G::canvasWidth(1000, std::nullopt), 930);
    EXPECT_DOUBLE_EQ(G::canvasWidth(240, std::nullopt), 200);
    // Three parallel columns need 576 points: a view narrower than 646 scrolls sideways.
    EXPECT_DOUBLE_EQ(G::canvasWidth(640, 3), 576);
    EXPECT_DOUBLE_EQ(G::canvasWidth(700, 3), 630);
    // Two clusters of two and four take the four.
    columns.insert(QUuid::createUuid(), {0, 2});
    columns.insert(QUuid::createUuid(), {1, 2});
    for (int i = 0; i < 4; ++i)
        columns.insert(QUuid::createUuid(), {i, 4});
    EXPECT_EQ(G::widestCluster(columns), 4);
    EXPECT_DOUBLE_EQ(G::canvasWidth(300, G::widestCluster(columns)), 764);
}

TEST(DayTimelineGeometry, CardsShareTheirCluster)
{
    EXPECT_EQ(G::cardSpan(1012, TimelineColumn{0, 2}), (G::CardSpan{6, 492}));
    EXPECT_EQ(G::cardSpan(1012, TimelineColumn{1, 2}), (G::CardSpan{506, 492}));
    // A block the column layout left out (zero length) is drawn alone.
    EXPECT_EQ(G::cardSpan(1012, std::nullopt), (G::CardSpan{6, 992}));
}

TEST(DayTimelineGeometry, CardRowsFollowTheThresholds)
{
    struct Case {
        std::int64_t minutes;
        double height;
        bool timeRow;
        double topPadding;
        bool references;
    };
    for (const Case c : {Case{0, 18, false, 0, false}, Case{10, 18, false, 0, false}, Case{26, 33.8, false, 0, false},
                         Case{27, 35.1, true, 2, false}, Case{34, 44.2, true, 6, false},
                         Case{49, 63.7, true, 6, false}, Case{50, 65, true, 6, true}}) {
        const double h = G::cardHeight(600, 600 + c.minutes, 1.3);
        EXPECT_NEAR(h, c.height, 1e-9) << c.minutes;
        const auto rows = G::cardRows(h, 400, BlockKind::logged);
        EXPECT_EQ(rows.timeRow, c.timeRow) << c.minutes;
        EXPECT_EQ(rows.topPadding, c.topPadding) << c.minutes;
        EXPECT_EQ(rows.references, c.references) << c.minutes;
        EXPECT_EQ(rows.actions, c.references) << c.minutes; // both wait for 64 points at 400 wide
        EXPECT_EQ(rows.titleSize, h < 34 ? 11 : 13) << c.minutes;
    }
    // A low card shows its time beside the title only when wide.
    EXPECT_TRUE(G::cardRows(26, 420, BlockKind::logged).timeBeside);
    EXPECT_FALSE(G::cardRows(26, 419, BlockKind::logged).timeBeside);
    // "Calendar" needs a calendar copy, the time row and 340 points; planned blocks never show it.
    EXPECT_TRUE(G::cardRows(40, 340, BlockKind::calendar).calendarWord);
    EXPECT_FALSE(G::cardRows(40, 339, BlockKind::calendar).calendarWord);
    EXPECT_FALSE(G::cardRows(40, 600, BlockKind::planned).calendarWord);
    EXPECT_FALSE(G::cardRows(65, 339, BlockKind::logged).actions);
    EXPECT_TRUE(G::cardRows(65, 559, BlockKind::logged).compactReferences);
    EXPECT_FALSE(G::cardRows(65, 560, BlockKind::logged).compactReferences);
}

TEST(DayTimelineGeometry, NewEntriesStayInsideTheDay)
{
    using Range = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(G::doubleClickEntry(0), (Range{0, 30}));
    EXPECT_EQ(G::doubleClickEntry(-5), (Range{0, 30}));
    EXPECT_EQ(G::doubleClickEntry(1410), (Range{1410, 1440}));
    EXPECT_EQ(G::doubleClickEntry(1420), (Range{1420, 1440}));
    EXPECT_EQ(G::doubleClickEntry(1435), (Range{1430, 1440}));
    EXPECT_EQ(G::addButtonEntry(1020), (Range{1020, 1050}));
    EXPECT_EQ(G::addButtonEntry(1440), (Range{1430, 1440}));
}

TEST(DayTimelineGeometry, DuplicatesAndFocusMinutes)
{
    // A 45-minute copy hovered at 17:50 on a range ending at 18:00 shows at 17:15.
    EXPECT_EQ(G::duplicateStart(1070, {480, 1080}, 45), 1035);
    EXPECT_EQ(G::duplicateStart(300, {480, 1080}, 45), 480);
    // Longer than the range: held at the top.
    EXPECT_EQ(G::duplicateStart(700, {480, 540}, 120), 480);

    const auto block = [](std::int64_t s, std::int64_t e) {
        TimeBlock b;
        b.startMinute = s;
        b.endMinute = e;
        return b;
    };
    EXPECT_EQ(G::entryFocusMinute(block(540, 660)), 570);
    EXPECT_EQ(G::entryFocusMinute(block(540, 560)), 550);
    EXPECT_EQ(G::entryFocusMinute(block(540, 555)), 547);
}

TEST(DayTimelineGeometry, RailGridAndFloatingCards)
{
    EXPECT_EQ(G::railTicks({480, 600}), (std::vector<std::int64_t>{480, 540, 600}));
    EXPECT_EQ(G::railTicks({450, 600}), (std::vector<std::int64_t>{450, 510, 570}));
    EXPECT_EQ(G::gridMinutes({480, 540}).size(), 5u);
    EXPECT_TRUE(G::railTicks({600, 480}).empty());

    EXPECT_DOUBLE_EQ(G::guidanceTop(480, 480, 1.3), 35);
    EXPECT_DOUBLE_EQ(G::guidanceTop(600, 480, 1.3), 156 + 30);

    EXPECT_DOUBLE_EQ(G::moveCardOffset(480 + 89, 480, 40), 48);
    EXPECT_DOUBLE_EQ(G::moveCardOffset(480 + 90, 480, 40), -118);
    EXPECT_DOUBLE_EQ(G::resizeCardOffset(480 + 59, 480, 40), 48);
    EXPECT_DOUBLE_EQ(G::resizeCardOffset(480 + 60, 480, 40), -54);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
