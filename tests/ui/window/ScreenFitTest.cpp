// Windows kept inside their screen's free area, frame and all.
#include "ui/window/ScreenFit.h"

#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(ScreenFit, AFrameIsShrunkAndMovedTheLeastWayInsideTheFreeArea)
{
    // A screen of 1440 x 900 with a panel of 30 at its top.
    const QRect available(0, 30, 1440, 870);
    struct Row {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect fitted;
    };
    const Row rows[] = {
        {"inside stays", {100, 100, 800, 600}, {}, {100, 100, 800, 600}},
        {"the default size below a title bar", {0, 40, 1442, 925}, {}, {0, 30, 1440, 870}},
        {"off the right and bottom edges moves back", {900, 500, 800, 600}, {}, {640, 300, 800, 600}},
        {"above the panel moves down", {10, 0, 800, 600}, {}, {10, 30, 800, 600}},
        {"from a removed monitor on the left", {-1900, 100, 1200, 800}, {}, {0, 100, 1200, 800}},
        {"from a larger screen", {2000, 0, 1920, 1080}, {}, {0, 30, 1440, 870}},
        {"the minimum holds, the title bar stays on screen", {0, 40, 1442, 925}, {922, 1000}, {0, 30, 1440, 1000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(fittedFrame(row.frame, available, row.minimum), row.fitted);
    }
    EXPECT_EQ(fittedFrame({5, 5, 100, 100}, QRect()), QRect(5, 5, 100, 100));
}

TEST(ScreenFit, TheFirstSizeLeavesRoomForTheFrame)
{
    const QRect available(0, 0, 1280, 720);
    EXPECT_EQ(fittedContentSize({1440, 900}, available, {}), QSize(1280, 720));
    EXPECT_EQ(fittedContentSize({1440, 900}, available, {1, 24, 1, 4}), QSize(1278, 692));
    EXPECT_EQ(fittedContentSize({1000, 650}, available, {1, 24, 1, 4}), QSize(1000, 650));
}

// Wayland reports the whole output as free: the first window leaves room for a panel and for
// the title bar and borders it draws itself, so that its whole frame lies on a 1440 x 900 output
// with a 32 px panel.
TEST(ScreenFit, OnWaylandTheFirstFrameFitsBesideThePanelsTheCompositorDoesNotReport)
{
    const QRect output(0, 0, 1440, 900);
    const FirstWindowRoom wayland = firstWindowRoom(output, output, true);
    const QSize content = fittedContentSize({1440, 900}, wayland.available, wayland.frame);
    const QSize frame = content.grownBy(wayland.frame);
    EXPECT_LE(frame.width(), 1440);
    EXPECT_LE(frame.height(), 900 - 32);
    EXPECT_GE(content.height(), 800) << "no more room given away than a panel takes";

    // A platform that reports its free area is taken at its word, and so is a Wayland one that does.
    const QRect free(0, 32, 1440, 868);
    EXPECT_EQ(firstWindowRoom(output, free, false).available, free);
    EXPECT_EQ(firstWindowRoom(output, output, false).available, output);
    EXPECT_EQ(firstWindowRoom(output, free, true).available, free);
    EXPECT_EQ(firstWindowRoom(output, free, false).frame, QMargins());

    EXPECT_TRUE(isWaylandPlatform(QStringLiteral("wayland")));
    EXPECT_TRUE(isWaylandPlatform(QStringLiteral("wayland-egl")));
    EXPECT_FALSE(isWaylandPlatform(QStringLiteral("xcb")));
    EXPECT_FALSE(isWaylandPlatform(QStringLiteral("offscreen")));
}

TEST(ScreenFit, AWindowWidenedForRoomKeepsItsFrameInsideTheFreeArea)
{
    // The practice's room: 1440 x 900 of content where the screen has it. A window manager's
    // frame of 1 at the sides, 20 above and 5 below.
    const QMargins margins(1, 20, 1, 5);
    struct Row {
        const char* what;
        QRect available;
        QRect frame;
        QMargins margins;
        QRect widened;
    };
    const Row rows[] = {
        {"a laptop screen, the window at its corner", {0, 0, 1440, 900}, {0, 0, 1100, 725}, margins, {0, 0, 1440, 900}},
        {"a smaller screen", {0, 0, 1280, 720}, {0, 0, 960, 700}, margins, {0, 0, 1280, 720}},
        {"moved in from the right edge", {0, 0, 1440, 900}, {300, 100, 1100, 725}, margins, {0, 0, 1440, 900}},
        {"a large screen keeps its place", {0, 0, 2560, 1440}, {200, 100, 1000, 725}, margins, {200, 100, 1442, 925}},
        {"wide enough already", {0, 0, 2560, 1440}, {10, 10, 1600, 925}, margins, {10, 10, 1600, 925}},
        {"not yet framed", {0, 30, 1440, 870}, {0, 30, 1000, 700}, {}, {0, 30, 1440, 870}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(widenedFrame(row.frame, {1440, 900}, row.available, row.margins), row.widened);
    }
}

TEST(ScreenFit, AShownWindowLargerThanItsScreenIsBroughtInside)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    QWidget window;
    keepWindowInsideScreen(window);
    window.resize(available.width() + 300, available.height() + 200);
    window.move(available.left() + 50, available.top() + 40);
    window.show();
    EXPECT_TRUE(available.contains(window.frameGeometry())) << window.frameGeometry().x() << ","
                                                            << window.frameGeometry().y() << " "
                                                            << window.frameGeometry().width() << "x"
                                                            << window.frameGeometry().height();
    // A window that fits is left where it is.
    QWidget small;
    keepWindowInsideScreen(small);
    small.resize(200, 100);
    small.move(available.left() + 30, available.top() + 20);
    small.show();
    EXPECT_EQ(small.frameGeometry().topLeft(), available.topLeft() + QPoint(30, 20));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
