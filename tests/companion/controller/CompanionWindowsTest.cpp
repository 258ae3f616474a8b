// What the controller does with the windows its presenter makes: one "Kavelys Zuhause" and one
// figure for as long as they are wanted, the figure's handle leading back to the controller, and
// nothing at all without a presenter.
#include "companion/controller/ControllerTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreCompanion.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

using CompanionWindows = ControllerFixture;

TEST_F(CompanionWindows, WithoutAPresenterAShowingOnlyChoosesTheSession)
{
    CompanionController& c = make(true, false, &defaults);
    c.presenter = nullptr;
    c.show();
    EXPECT_NE(c.session(), nullptr);
    EXPECT_TRUE(c.desktopEnabled());
    EXPECT_EQ(c.panel(), nullptr);
    EXPECT_EQ(c.desktopFigure(), nullptr);
    beat(1);
    EXPECT_EQ(c.panel(), nullptr);
}

TEST_F(CompanionWindows, TheWindowAndTheFigureAreMadeOnceAndTheHandleLeadsBack)
{
    int opened = 0;
    CompanionController& c = make(true, false, &defaults);
    storeCompanion(*store).setOpenCompanion([&opened] { ++opened; });
    c.show();
    c.show();
    EXPECT_EQ(windows.panels, 1);
    ASSERT_NE(c.panel(), nullptr);
    EXPECT_TRUE(c.panel()->isVisible());
    EXPECT_EQ(c.panel()->objectName(), u"companionWindow");
    EXPECT_EQ(c.panel()->windowTitle(), l10n(u"Kavelys Zuhause"));

    // Showing the window puts Kavely on the desktop: presented once, its compositing followed at
    // each heartbeat.
    EXPECT_EQ(windows.figures, 1);
    auto* figure = dynamic_cast<FakeDesktopFigure*>(c.desktopFigure());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->presents, 1);
    EXPECT_TRUE(figure->isVisible());
    beat(1);
    beat(1);
    EXPECT_EQ(figure->compositingChecks, 2);

    figure->actions.open();
    EXPECT_EQ(opened, 1);
    figure->move(40, 50);
    figure->actions.moved();
    EXPECT_EQ(defaults.stringValue(CompanionController::desktopPositionKey), u"{40, 50}");
    figure->actions.disable();
    EXPECT_FALSE(c.desktopEnabled());
    EXPECT_EQ(c.desktopFigure(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Closed, the window is forgotten; the next showing asks for a new one.
    c.panel()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.panel(), nullptr);
    c.show();
    EXPECT_EQ(windows.panels, 2);
    EXPECT_EQ(windows.figures, 2);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
