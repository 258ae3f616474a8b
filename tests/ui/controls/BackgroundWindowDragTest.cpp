// Moving a window by its background: a drag that starts where no control takes the press moves
// the window; one that starts on a control, or stays within the drag distance, does not.
#include "ui/controls/BackgroundWindowDrag.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(BackgroundWindowDrag, ADragFromWhatNoControlTakesMovesTheWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLabel(QStringLiteral("A plain text"), &window);
    auto* selectable = new QLabel(QStringLiteral("A text to copy"), &window);
    selectable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* button = new QPushButton(QStringLiteral("Press"), &window);
    layout->addWidget(text);
    layout->addWidget(selectable);
    layout->addWidget(button);
    window.resize(300, 240);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int moves = 0;
    QWindow* moved = nullptr;
    new BackgroundWindowDrag(window, [&](QWindow& handle) {
        ++moves;
        moved = &handle;
        return true;
    });

    const int far = QApplication::startDragDistance() + 4;
    const struct {
        const char* name;
        QWidget* start;
        int distance;
        int moves;
    } rows[] = {
        {"the window's own background", &window, far, 1},
        {"a plain label", text, far, 1},
        {"less than the drag distance", text, 1, 0},
        {"a selectable text", selectable, far, 0},
        {"a button", button, far, 0},
    };
    for (const auto& row : rows) {
        moves = 0;
        const QPoint from(4, 4);
        QTest::mousePress(row.start, Qt::LeftButton, {}, from);
        QTest::mouseMove(row.start, from + QPoint(row.distance, 0));
        QTest::mouseRelease(row.start, Qt::LeftButton, {}, from + QPoint(row.distance, 0));
        EXPECT_EQ(moves, row.moves) << row.name;
    }
    EXPECT_EQ(moved, window.windowHandle());

    moves = 0;
    QTest::mousePress(text, Qt::RightButton, {}, QPoint(4, 4));
    QTest::mouseMove(text, QPoint(4 + far, 4));
    QTest::mouseRelease(text, Qt::RightButton, {}, QPoint(4 + far, 4));
    EXPECT_EQ(moves, 0) << "only the left button drags";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
