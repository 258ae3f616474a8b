// Kavely on the desktop as the controller shows, places, keeps and removes it, and its handle
// driven with the mouse, on the offscreen platform (one screen, the portrait for the figure).
#include "companion/controller/ControllerTestSupport.h"
#include "companion/desktop/KavelyDesktopWindow.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/model/KavelyDesktopGeometry.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "store/WorklogStoreCompanion.h"
#include "support/WidgetLookup.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

struct DesktopFigureTest : ControllerFixture {
    int opened = 0;
    bool reduce = false;
    // The real figure, which reads the user's reduced motion.
    CompanionWindowPresenter real{CompanionView::Services{nullptr, {}, {}, [this] { return reduce; }}};

    CompanionController& made(bool enabled)
    {
        CompanionController& c = make(enabled, false, &defaults);
        c.presenter = &real;
        return c;
    }
    CompanionController& enabled(bool desktop)
    {
        defaults.setBool(CompanionController::desktopEnabledKey, desktop);
        CompanionController& c = made(true);
        storeCompanion(*store).setOpenCompanion([this] { ++opened; });
        return c;
    }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    KavelyDesktopWindow& figure() const
    {
        auto* w = qobject_cast<KavelyDesktopWindow*>(controller->desktopFigure());
        EXPECT_NE(w, nullptr);
        return *w;
    }
    std::optional<QString> stored() const { return defaults.stringValue(CompanionController::desktopPositionKey); }
    // The pointer goes down on the handle, moves by each step in turn and comes up where it is.
    void press(const QList<QPoint>& steps)
    {
        KavelyDesktopHandle& handle = figure().handle();
        QPoint pointer = handle.mapToGlobal(QPoint(50, 60));
        QCursor::setPos(pointer);
        QTest::mousePress(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(pointer));
        for (const QPoint step : steps) {
            pointer += step;
            QCursor::setPos(pointer);
            QTest::mouseMove(&handle, handle.mapFromGlobal(pointer));
        }
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, handle.mapFromGlobal(pointer));
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(DesktopFigureTest, ShowsOnlyWhenTheCompanionIsOnAndTheUserWantsIt)
{
    // Switched off, nothing shows, whatever the setting says; the setting is still kept.
    defaults.setBool(CompanionController::desktopEnabledKey, true);
    CompanionController& off = made(false);
    off.restoreDesktop();
    EXPECT_EQ(off.desktopFigure(), nullptr);
    off.setDesktopEnabled(true);
    EXPECT_EQ(off.desktopFigure(), nullptr);
    off.setDesktopEnabled(false);
    EXPECT_EQ(defaults.boolValue(CompanionController::desktopEnabledKey), false);

    // Enabled, the figure waits for the main window's content, then comes at its default place.
    CompanionController& c = enabled(true);
    EXPECT_EQ(c.desktopFigure(), nullptr);
    c.restoreDesktop();
    KavelyDesktopWindow& w = figure();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.objectName(), u"kavelyDesktopWindow");
    EXPECT_EQ(w.windowTitle(), u"Kavely");
    EXPECT_EQ(w.geometry(), QRect(available().right() + 1 - 140, available().bottom() + 1 - 164, 116, 140));
    EXPECT_TRUE(w.windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                          | Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(w.figure().size(), QSize(108, 112));
    EXPECT_EQ(stored(), std::nullopt);

    // Shown again, it is neither rebuilt nor moved.
    w.move(40, 50);
    c.restoreDesktop();
    EXPECT_EQ(c.desktopFigure(), &w);
    EXPECT_EQ(w.pos(), QPoint(40, 50));

    // Off removes it; on again builds a new one.
    QPointer<KavelyDesktopWindow> first = &w;
    c.setDesktopEnabled(false);
    EXPECT_EQ(c.desktopFigure(), nullptr);
    settle();
    EXPECT_TRUE(first.isNull());
    c.setDesktopEnabled(true);
    ASSERT_NE(c.desktopFigure(), nullptr);
    EXPECT_TRUE(c.desktopFigure()->isVisible());
}

TEST_F(DesktopFigureTest, StartsFromTheStoredPositionKeptOnAScreen)
{
    const QRect screen = available();
    const struct {
        const char* text;
        QPoint expected;
    } cases[] = {
        {"{10, 20}", {10, 20}},
        {"{10.6, 20.4}", {11, 20}},
        {"kein Punkt", {0, 0}},
        {"{5000, -300}", {screen.right() + 1 - 116, 0}},
        {"{-900, 99999}", {0, screen.bottom() + 1 - 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        freshStore();
        defaults.setString(CompanionController::desktopPositionKey, QString::fromUtf8(c.text));
        enabled(true).restoreDesktop();
        EXPECT_EQ(figure().pos(), c.expected);
        EXPECT_EQ(figure().size(), QSize(116, 140));
    }
}

TEST_F(DesktopFigureTest, TheHeartbeatAndTheEndOfADragKeepItOnTheScreen)
{
    CompanionController& c = enabled(true);
    c.restoreDesktop();
    KavelyDesktopWindow& w = figure();
    const QRect screen = available();

    // Half off the right edge: the heartbeat brings it back, without storing anything.
    w.move(screen.right() + 1 - 58, 100);
    beat(1);
    EXPECT_EQ(w.pos(), QPoint(screen.right() + 1 - 116, 100));
    EXPECT_EQ(stored(), std::nullopt);
    // On the screen it stays where it is.
    w.move(200, 210);
    beat(1);
    EXPECT_EQ(w.pos(), QPoint(200, 210));

    // A drop below the bottom: fitted, then stored as the defaults keep points.
    w.move(300, screen.bottom() - 20);
    c.rememberDesktopPosition();
    EXPECT_EQ(w.pos(), QPoint(300, screen.bottom() + 1 - 140));
    EXPECT_EQ(stored(), QStringLiteral("{300, %1}").arg(screen.bottom() + 1 - 140));

    // Off and on again, it comes back there.
    c.setDesktopEnabled(false);
    settle();
    c.setDesktopEnabled(true);
    EXPECT_EQ(figure().pos(), QPoint(300, screen.bottom() + 1 - 140));
}

TEST_F(DesktopFigureTest, AClickOpensTheWindowAndADragMovesTheFigureAndStoresWhereItStands)
{
    CompanionController& c = enabled(true);
    c.restoreDesktop();
    figure().move(200, 200);

    // Four units away is still a click: the companion's window opens, the figure stays.
    press({{2, 0}, {2, 0}});
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(figure().handle().dragged());
    EXPECT_EQ(figure().pos(), QPoint(200, 200));
    EXPECT_EQ(stored(), std::nullopt);

    // A little more is a drag: the window follows the pointer and the end stores it.
    press({{3, 3}, {40, -25}});
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(figure().handle().dragged());
    EXPECT_EQ(figure().pos(), QPoint(243, 178));
    EXPECT_EQ(stored(), u"{243, 178}");

    // Out and back to where it went down: still a drag, the figure is back, nothing opens.
    press({{10, 0}, {-10, 0}});
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(figure().handle().dragged());
    EXPECT_EQ(figure().pos(), QPoint(243, 178));

    // Dragged off the screen, it lands inside and that is stored.
    const QRect screen = available();
    press({{0, 10}, {screen.width(), 0}});
    EXPECT_EQ(figure().pos(), QPoint(screen.right() + 1 - 116, 188));
    EXPECT_EQ(stored(), QStringLiteral("{%1, 188}").arg(screen.right() + 1 - 116));
    EXPECT_EQ(c.desktopEnabled(), true);
}

// While the figure shows, the user turns reduced motion on and off and changes the language: the
// figure holds still and moves again, and its handle speaks the new language.
TEST_F(DesktopFigureTest, TheFigureFollowsReducedMotionAndTheLanguageWhileItShows)
{
    ScopedLanguage english(AppLanguage::en);
    CompanionController& c = enabled(true);
    c.restoreDesktop();
    startSession();
    ASSERT_EQ(c.cue(), CompanionCue::working);
    CompanionCharacterView& character = figure().figure();
    EXPECT_TRUE(character.moving());
    reduce = true;
    beat(1);
    EXPECT_FALSE(character.moving());
    reduce = false;
    beat(1);
    EXPECT_TRUE(character.moving());

    KavelyDesktopHandle& handle = figure().handle();
    AppLocalization::shared().setLanguage(AppLanguage::de);
    EXPECT_EQ(handle.accessibleName(), rendered(u"Kavelys Zuhause öffnen"));
    EXPECT_EQ(handle.accessibleDescription(), rendered(u"Ziehen zum Verschieben. Rechtsklick für weitere Optionen."));
    EXPECT_EQ(handle.toolTip(), QStringLiteral("Kavely · ") + title(c.cue()) + u'\n' + rendered(u"Kavelys Zuhause öffnen"));
    EXPECT_EQ(handle.toolTip(), u"Kavely · Ich halte dir die Zeit fest.\nKavelys Zuhause öffnen");
}

TEST_F(DesktopFigureTest, TheHandleSpeaksTheCueAndItsMenuOpensTheWindowOrSwitchesKavelyOff)
{
    ScopedLanguage german(AppLanguage::de);
    CompanionController& c = enabled(true);
    c.restoreDesktop();
    KavelyDesktopHandle& handle = figure().handle();
    EXPECT_EQ(handle.objectName(), u"kavelyDesktopOpen");
    EXPECT_EQ(handle.geometry(), figure().rect());
    EXPECT_EQ(handle.accessibleName(), u"Kavelys Zuhause öffnen");
    EXPECT_EQ(handle.accessibleDescription(), u"Ziehen zum Verschieben. Rechtsklick für weitere Optionen.");
    EXPECT_EQ(handle.toolTip(), QStringLiteral("Kavely · ") + title(c.cue()) + QStringLiteral("\nKavelys Zuhause öffnen"));

    // The figure and the tool tip follow the cue.
    startSession();
    ASSERT_EQ(c.cue(), CompanionCue::working);
    EXPECT_EQ(figure().figure().cue(), CompanionCue::working);
    EXPECT_EQ(handle.toolTip(), u"Kavely · Ich halte dir die Zeit fest.\nKavelys Zuhause öffnen");
    // Typing holds it still.
    c.typed(false);
    EXPECT_FALSE(figure().figure().moving());

    // An accessibility press is a click.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&handle);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([this] { return opened == 1; }, 5000));

    // A right-click offers both; neither starts a drag.
    const auto menuFor = [&]() -> QMenu& {
        QTest::mousePress(&handle, Qt::RightButton, {}, QPoint(50, 50));
        EXPECT_NE(handle.menu(), nullptr);
        return *handle.menu();
    };
    QMenu& first = menuFor();
    QStringList items;
    for (QAction* a : first.actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("Kavelys Zuhause öffnen"), QStringLiteral("Kavely ausschalten")}));
    first.actions().at(0)->trigger();
    EXPECT_EQ(opened, 2);
    first.close();

    QPointer<KavelyDesktopWindow> window = &figure();
    menuFor().actions().at(1)->trigger();
    EXPECT_FALSE(c.desktopEnabled());
    EXPECT_EQ(defaults.boolValue(CompanionController::desktopEnabledKey), false);
    EXPECT_EQ(c.desktopFigure(), nullptr);
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(opened, 2);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
