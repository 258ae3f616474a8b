/*
 * Pins the week view's layout arithmetic with worked numbers, without creating a widget. Column
 * widths come first, then the frames of cards inside a lane, the texts that fit into such frames,
 * the popover's position and the minutes of rail and grid. Most calls use a lane that starts at
 * minute 420 (07:00) and 1.15 points per minute. The heights passed to the text functions are
 * those the frame functions yield: an hour is 69 points less 2, so 67.
 */
#include "timeline/geometry/WeekTimelineGeometry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

namespace G = WeekTimelineGeometry;

TEST(WeekTimelineGeometry, ColumnsKeepTheirMinimumWidths)
{
    // Days flagged true get at least 220 points, the others exactly 48. Here 5 × 220 + 2 × 48 =
    // 1196, more than a 1200-point view has left beside the 62 points, so the minimum decides.
    const std::vector<bool> workWeek{true, true, true, true, true, false, false};
    EXPECT_DOUBLE_EQ(G::availableWidth(1200, 62, workWeek), 1196);
    const auto widths = G::columnWidths(1200, 62, workWeek);
    ASSERT_EQ(widths.size(), 7u);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(widths[std::size_t(i)], 220);
    EXPECT_DOUBLE_EQ(widths[5], 48);
    EXPECT_DOUBLE_EQ(widths[6], 48);

    // With room to spare the columns share it evenly: 926 points for three are about 308.7 each,
    // above the minimum.
    const auto three = G::columnWidths(1000, 62, {true, true, true});
    for (double w : three)
        EXPECT_NEAR(w, 926.0 / 3, 1e-9);
    // Seven narrow columns need 336 points and keep their 48 even in a 200-point view.
    for (double w : G::columnWidths(200, 62, std::vector<bool>(7, false)))
        EXPECT_DOUBLE_EQ(w, 48);
}

TEST(WeekTimelineGeometry, CardFramesInALane)
{
    // Three columns in a 300-point lane.
    const QRectF second = G::blockCardFrame(300, TimelineColumn{1, 3}, 540, 600, 420, 1.15);
    // 8 of the 300 points are margin, so each column takes 292 / 3 = 97.333. The second starts at
    // 4 + 97.333, and its card is 2 points narrower than the column.
    EXPECT_NEAR(second.x(), 101.333, 1e-3);
    EXPECT_NEAR(second.width(), 95.333, 1e-3);
    EXPECT_NEAR(G::blockCardFrame(300, TimelineColumn{2, 3}, 540, 600, 420, 1.15).x(), 198.667, 1e-3);
    // Minute 540 lies 120 minutes below 420, and 120 × 1.15 = 138.
    EXPECT_NEAR(second.y(), 138, 1e-9);
    EXPECT_NEAR(second.height(), 67, 1e-9);
    // A one-minute block is 2 points; a block without column stands alone.
    EXPECT_DOUBLE_EQ(G::blockCardFrame(300, std::nullopt, 540, 541, 420, 1.15).height(), 2);
    EXPECT_DOUBLE_EQ(G::blockCardFrame(300, std::nullopt, 540, 600, 420, 1.15).width(), 290);
    EXPECT_DOUBLE_EQ(G::slotCardFrame(212, 540, 550, 420, 1.15).height(), 9.5);
}

TEST(WeekTimelineGeometry, SlotCardsShowWhatFits)
{
    EXPECT_FALSE(G::slotCardText(212, 9.5).firstLine);
    // 21 points is a 20-minute slot: 23 less 2.
    const auto twenty = G::slotCardText(212, 21);
    EXPECT_TRUE(twenty.firstLine);
    EXPECT_EQ(twenty.firstLineSize, 8);
    EXPECT_EQ(twenty.verticalPadding, 1);
    EXPECT_FALSE(twenty.title);
    const auto hour = G::slotCardText(212, 67);
    EXPECT_TRUE(hour.rangeInFirstLine);
    EXPECT_EQ(hour.firstLineSize, 9);
    EXPECT_TRUE(hour.title);
    EXPECT_FALSE(G::slotCardText(140, 67).rangeInFirstLine);
    EXPECT_TRUE(G::slotCardText(212, 44).title);
    EXPECT_FALSE(G::slotCardText(79, 67).title);
}

TEST(WeekTimelineGeometry, BlockCardsShowWhatFits)
{
    // 32.5 points is half an hour; the 101.5 further down is an hour and a half.
    const auto half = G::blockCardText(212, 32.5, false);
    EXPECT_TRUE(half.title);
    EXPECT_EQ(half.titleSize, 11);
    EXPECT_FALSE(half.time);
    EXPECT_EQ(half.verticalPadding, 1);
    EXPECT_FALSE(half.topAligned);

    const auto narrowHour = G::blockCardText(95, 67, false);
    EXPECT_EQ(narrowHour.titleSize, 12);
    EXPECT_EQ(narrowHour.titleLines, 1);
    EXPECT_TRUE(narrowHour.time);
    EXPECT_FALSE(narrowHour.timeRange);

    const auto copy = G::blockCardText(212, 101.5, true);
    EXPECT_EQ(copy.titleLines, 2);
    EXPECT_TRUE(copy.timeRange);
    EXPECT_TRUE(copy.calendarWord);
    EXPECT_FALSE(G::blockCardText(212, 101.5, false).calendarWord);

    const auto four = G::blockCardText(51, 67, false);
    EXPECT_FALSE(four.title);
    EXPECT_FALSE(four.time);
    EXPECT_EQ(four.horizontalPadding, 6);
    EXPECT_EQ(G::blockCardText(24.5, 67, false).horizontalPadding, 1);
}

TEST(WeekTimelineGeometry, ThePopoverFloatsOverItsDay)
{
    const std::vector<double> widths{220, 220, 220, 220, 220, 48, 48};
    // The first day's middle is 62 + 110 = 172, but the centre is held at least 210 points from
    // the left edge.
    const QPointF first = G::popoverCentre(widths, 0, 62, 0, 0, 540, 420, 1.15, 82, 1200, 900);
    EXPECT_DOUBLE_EQ(first.x(), 210);
    EXPECT_DOUBLE_EQ(first.y(), 380);
    // The right-hand limit wins in a narrow view.
    EXPECT_DOUBLE_EQ(G::popoverCentre(widths, 3, 62, 0, 0, 540, 420, 1.15, 82, 400, 900).x(), 190);
    EXPECT_DOUBLE_EQ(G::popoverCentre(widths, 2, 62, -100, 0, 540, 420, 1.15, 82, 1200, 900).x(),
                     62 + 440 + 110 - 100);
    // Late starts stay 210 points above the bottom; scrolled content moves it up.
    EXPECT_DOUBLE_EQ(G::popoverCentre(widths, 0, 62, 0, 0, 1400, 420, 1.15, 82, 1200, 900).y(), 690);
    // Scrolling by 500 would take the centre from 380 to -120, so it is held at 210.
    EXPECT_DOUBLE_EQ(G::popoverCentre(widths, 0, 62, 0, 500, 540, 420, 1.15, 82, 1200, 900).y(), 210);
}

TEST(WeekTimelineGeometry, RailAndGrid)
{
    const auto rail = G::railMinutes({420, 1140});
    EXPECT_EQ(rail.front(), 420);
    EXPECT_EQ(rail.back(), 1140);
    // Both ends count: 720 minutes make 12 hours and 13 marks. The grid below runs in half hours
    // and has 25.
    EXPECT_EQ(rail.size(), 13u);
    // Marks step by an hour from the start of the range, not from full hours, and 630 is dropped
    // because it lies past the end.
    EXPECT_EQ(G::railMinutes({450, 600}), (std::vector<std::int64_t>{450, 510, 570}));
    EXPECT_EQ(G::gridMinutes({420, 1140}).size(), 25u);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
