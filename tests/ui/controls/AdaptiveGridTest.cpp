// The adaptive grid: how many columns a width holds, and where cells go with and without a
// largest column width.
#include "ui/controls/AdaptiveGrid.h"

#include "support/FixedSizeBox.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::Box;

TEST(AdaptiveGrid, EveryRowHoldsAsManyCellsAsColumnsOfTheMinimumFit)
{
    struct Row {
        AdaptiveGrid::Columns columns;
        int width;
        // The cells' rectangles for five cells of 80 x 20.
        std::vector<QRect> cells;
    };
    const Row rows[] = {
        // 200 + 8 + 200 = 408 fits two; the columns share the whole width.
        {{200, 0, 8, 16, true}, 450, {{0, 0, 221, 20}, {229, 0, 221, 20}, {0, 36, 221, 20}, {229, 36, 221, 20},
                                      {0, 72, 221, 20}}},
        // Narrower than one column: one column all the same.
        {{200, 0, 8, 16, true}, 120, {{0, 0, 120, 20}, {0, 36, 120, 20}, {0, 72, 120, 20}, {0, 108, 120, 20},
                                      {0, 144, 120, 20}}},
        // One column of 180 room, but at most 100 wide, at the leading edge.
        {{90, 100, 6, 6, true}, 180, {{0, 0, 100, 20}, {0, 26, 100, 20}, {0, 52, 100, 20}, {0, 78, 100, 20},
                                      {0, 104, 100, 20}}},
        // Cells that keep their own size sit at their column's leading edge: (400 + 6) / 96 = 4
        // columns of (400 - 18) / 4 = 95.
        {{90, 100, 6, 6, false}, 400, {{0, 0, 80, 20}, {101, 0, 80, 20}, {202, 0, 80, 20}, {303, 0, 80, 20},
                                       {0, 26, 80, 20}}},
    };
    for (const Row& row : rows) {
        AdaptiveGrid grid(row.columns);
        for (int i = 0; i < 5; ++i)
            grid.addCell(new Box({80, 20}));
        grid.resize(row.width, grid.heightForWidth(row.width));
        // A hidden widget hears of its new size only when it shows.
        grid.show();
        ASSERT_EQ(grid.width(), row.width);
        std::vector<QRect> placed;
        for (QWidget* cell : grid.cells())
            placed.push_back(cell->geometry());
        EXPECT_EQ(placed, row.cells) << row.width;
        EXPECT_EQ(grid.heightForWidth(row.width), row.cells.back().bottom() + 1) << row.width;
    }
    EXPECT_EQ(AdaptiveGrid::columnCount(407, 200, 8), 1);
    EXPECT_EQ(AdaptiveGrid::columnCount(408, 200, 8), 2);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
