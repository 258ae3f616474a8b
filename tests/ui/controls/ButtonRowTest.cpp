// The button row: side by side while the buttons fit, one above the other where they do not,
// and a wrapping button narrowed to the row only where it is wider than the row alone.
#include "ui/controls/ButtonRow.h"

#include "support/FixedSizeBox.h"
#include "ui/controls/KavelButton.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::Box;

TEST(ButtonRow, ButtonsStandSideBySideWhileTheyFitAndOneAboveTheOtherOtherwise)
{
    struct Row {
        int width;
        std::vector<QRect> buttons;
        int height;
    };
    // Buttons of 120 x 30 and 90 x 24, 10 apart: 220 side by side.
    const Row rows[] = {
        {300, {{0, 0, 120, 30}, {130, 3, 90, 24}}, 30},
        {220, {{0, 0, 120, 30}, {130, 3, 90, 24}}, 30},
        {219, {{0, 0, 120, 30}, {0, 40, 90, 24}}, 64},
        // Narrower than the first alone: it takes the row's width.
        {100, {{0, 0, 100, 30}, {0, 40, 90, 24}}, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        ButtonRow buttons(10);
        buttons.addButton(new Box({120, 30}));
        buttons.addButton(new Box({90, 24}));
        buttons.resize(row.width, buttons.heightForWidth(row.width));
        buttons.show();
        std::vector<QRect> placed;
        for (QWidget* button : buttons.buttons())
            placed.push_back(button->geometry());
        EXPECT_EQ(placed, row.buttons);
        EXPECT_EQ(buttons.heightForWidth(row.width), row.height);
    }
}

TEST(ButtonRow, ALongerTextMovesTheButtonsApartAndAWrappingButtonBreaksOnlyWhereItMust)
{
    ButtonRow buttons(10);
    auto* first = new KavelButton(QStringLiteral("Start"));
    auto* second = new KavelButton(QStringLiteral("Skip"));
    first->setWrapsText(true);
    buttons.addButton(first);
    buttons.addButton(second);
    const int width = buttons.sizeHint().width() + 20;
    buttons.resize(width, buttons.heightForWidth(width));
    buttons.show();
    ASSERT_EQ(first->y(), second->y());

    // The same row in a language whose words are longer.
    first->setText(QStringLiteral("Start the guided introduction now"));
    QCoreApplication::sendPostedEvents();
    buttons.resize(width, buttons.heightForWidth(width));
    EXPECT_GT(second->y(), first->geometry().bottom());
    EXPECT_EQ(second->x(), 0);
    // Wider than the row alone: the row's width, and tall enough for its lines.
    ASSERT_GT(first->sizeHint().width(), width);
    EXPECT_EQ(first->width(), width);
    EXPECT_GE(first->height(), first->heightForWidth(width));
    EXPECT_GT(first->height(), first->sizeHint().height());
    // The other keeps its one line.
    EXPECT_EQ(second->size(), second->sizeHint());
    for (QWidget* button : buttons.buttons())
        EXPECT_TRUE(buttons.rect().contains(button->geometry()));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
