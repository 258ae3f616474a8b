// The adaptive layout on a plain widget inside a window's column: a row that stacks its children
// where the window is narrow gives the column the height they take, so nothing below is covered
// or cut; a child that goes away leaves its place to the others.
#include "ui/controls/AdaptiveLayout.h"

#include "support/FixedSizeBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::Box;

TEST(AdaptiveLayout, ARowInAColumnTakesTheHeightOfItsArrangementAtEveryWidth)
{
    struct Row {
        int width;
        QRect first;
        QRect second;
    };
    // Children of 120 x 30 and 90 x 24, 10 apart: 220 side by side.
    const Row rows[] = {
        {400, {0, 0, 120, 30}, {130, 3, 90, 24}},
        {219, {0, 0, 120, 30}, {0, 40, 90, 24}},
        {100, {0, 0, 100, 30}, {0, 40, 90, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* host = new QWidget;
        auto* layout = new AdaptiveLayout(10, host);
        auto* first = new Box({120, 30});
        auto* second = new Box({90, 24});
        layout->addWidget(first);
        layout->addWidget(second);
        auto* below = new QLabel(QStringLiteral("below"));
        column->addWidget(host);
        column->addWidget(below);
        column->addStretch(1);
        window.resize(row.width, 300);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(first->geometry(), row.first);
        EXPECT_EQ(second->geometry(), row.second);
        EXPECT_EQ(host->height(), std::max(row.first.bottom(), row.second.bottom()) + 1);
        EXPECT_GE(below->y(), host->geometry().bottom() + 1);
    }
}

TEST(AdaptiveLayout, AChildThatIsHiddenOrDeletedLeavesItsPlaceInARowButKeepsItInColumns)
{
    QWidget row;
    auto* rowLayout = new AdaptiveLayout(10, &row);
    QWidget grid;
    auto* gridLayout = new AdaptiveLayout(AdaptiveLayout::Columns{100, 0, 8, 8, true}, &grid);
    std::unique_ptr<Box> gone[2];
    Box* last[2] = {};
    QWidget* hosts[2] = {&row, &grid};
    AdaptiveLayout* layouts[2] = {rowLayout, gridLayout};
    for (int i = 0; i < 2; ++i) {
        gone[i] = std::make_unique<Box>(QSize(80, 20));
        layouts[i]->addWidget(gone[i].get());
        auto* hidden = new Box({80, 20});
        layouts[i]->addWidget(hidden);
        last[i] = new Box({80, 20});
        layouts[i]->addWidget(last[i]);
        hidden->hide();
        hosts[i]->resize(400, 100);
        hosts[i]->show();
        gone[i].reset();
        QCoreApplication::processEvents();
        EXPECT_EQ(layouts[i]->count(), 2);
    }
    // The row: the deleted and the hidden child take no room.
    EXPECT_EQ(last[0]->geometry(), QRect(0, 0, 80, 20));
    EXPECT_EQ(rowLayout->sizeHint(), QSize(80, 20));
    // The columns: (400 + 8) / 108 = 3 columns of 128; the hidden cell keeps the first.
    EXPECT_EQ(last[1]->geometry(), QRect(136, 0, 128, 20));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
