// The cover that keeps a widget over its whole parent: it follows resizes, moves with the widget to
// a new parent and lets go of the old one, and leaves a widget alone that a layout places.
#include "ui/controls/ParentCover.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(ParentCoverTest, FollowsResizesAndMovesToANewParent)
{
    QWidget first;
    QWidget second;
    first.resize(300, 200);
    second.resize(640, 480);
    first.show();
    second.show();
    auto* covered = new QWidget(&first);
    auto* cover = new ParentCover(covered);
    cover->apply();
    EXPECT_EQ(covered->geometry(), QRect(0, 0, 300, 200));

    auto* sibling = new QWidget(&first);
    sibling->show();
    first.resize(500, 350);
    QCoreApplication::processEvents();
    EXPECT_EQ(covered->geometry(), QRect(0, 0, 500, 350));
    EXPECT_EQ(first.children().last(), covered) << "refitted on top of the later sibling";

    covered->setParent(&second);
    EXPECT_EQ(covered->geometry(), QRect(0, 0, 640, 480));
    first.resize(200, 100);
    second.resize(700, 520);
    QCoreApplication::processEvents();
    EXPECT_EQ(covered->geometry(), QRect(0, 0, 700, 520)) << "only the new parent is followed";
}

TEST(ParentCoverTest, LeavesALaidOutWidgetAloneAndUsesTheGivenFit)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* laidOut = new QWidget;
    layout->addWidget(laidOut);
    new ParentCover(laidOut);
    int fits = 0;
    auto* free = new QWidget(&host);
    new ParentCover(free, [&fits] { ++fits; });
    host.resize(400, 300);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(laidOut->geometry(), QRect(20, 20, 360, 260));
    host.resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(laidOut->geometry(), QRect(20, 20, 460, 260));
    EXPECT_GE(fits, 2);
    EXPECT_NE(free->geometry(), host.rect()) << "the given fit replaces the default one";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
