// Kavely on a real X desktop: an enabled controller over a real store, the pointer moved by xdotool, the screen read back as pictures; once without a
// compositing manager (the window takes the figure's outline) and once with one, and once under a
// window manager that switches workspaces.
#include "companion/controller/ControllerTestSupport.h"
#include "companion/desktop/KavelyDesktopWindow.h"
#include "companion/figure/CompanionCharacterView.h"
#include "companion/figure/KavelySceneView.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionWindow.h"
#include "companion/window/CompanionWindowPresenter.h"
#include "support/TestSupport.h"
#include "support/XClient.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>


namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

constexpr QRgb backdropColour = 0xffff00ff;

// A plain coloured desktop below everything, so that see-through pixels show as such. It paints
// its colour itself: the program's look gives every window the look's palette when it changes
// (the figure's window may be the first to ask for the look), which would turn a palette's
// colour into the look's window colour.
class Backdrop : public QWidget {
public:
    Backdrop() : QWidget(nullptr, Qt::FramelessWindowHint) { setWindowTitle(QStringLiteral("backdrop")); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(backdropColour)); }
};

class RefusingAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget*) override { return false; }
    bool confirmDiscard(QWidget*) override { return false; }
};

// A program of the test's own on its display, stopped with the test.
class DisplayProgram {
public:
    DisplayProgram(const QString& program, const QStringList& arguments, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(testDisplay()));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
        m_process.waitForStarted(10000);
    }
    ~DisplayProgram() { stop(); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

bool xdotool(const QStringList& arguments)
{
    return runOnDisplay(QStringLiteral("xdotool"), arguments).has_value();
}

QStringList at(QPoint p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

struct KavelyOnTheDesktop : ControllerFixture {
    QTemporaryDir home;
    std::unique_ptr<QWidget> backdrop;
    RefusingAlerts alerts;
    // Reduced motion as the windows read it; on, unless a test turns it off.
    bool reduceMotion = true;
    CompanionWindowPresenter realWindows{CompanionView::Services{&alerts, {}, {}, [this] { return reduceMotion; }}};
    XClient x;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb" || testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        if (!KavelySceneView::openGLAvailable())
            KAVEL_SKIP("no OpenGL 3.3 on this X server");
        keepMesaDriverLoaded();
        backdrop = std::make_unique<Backdrop>();
        backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(backdrop.get(), 10000));

        defaults.setBool(CompanionController::desktopEnabledKey, true);
        make(true, false, &defaults);
        // Held still, so that what the figure drew and what the screen shows can be compared. The
        // click opens the real window through the controller; its questions go nowhere.
        controller->presenter = &realWindows;
    }
    void TearDown() override
    {
        controller.reset();
        backdrop.reset();
    }

    KavelyDesktopWindow& show()
    {
        controller->restoreDesktop();
        auto* w = qobject_cast<KavelyDesktopWindow*>(controller->desktopFigure());
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, 10000));
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->figure().sceneView()->rendererReady(); }, 10000));
        // Without a compositor the pointer reaches the figure only once its outline is set,
        // which follows the first frame.
        if (w->shaped()) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->mask().contains(w->figure().geometry().center()); }, 10000));
        }
        return *w;
    }
    // The screen as a screenshot of the root window has it, once it has stopped changing.
    QImage screen(const QString& name)
    {
        const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pictures/") + name + QStringLiteral(".png"));
        QDir().mkpath(QFileInfo(file).path());
        QImage previous;
        QImage shot;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(100);
            if (!runOnDisplay(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}))
                continue;
            shot = QImage(file).convertToFormat(QImage::Format_RGB32);
            if (!previous.isNull() && shot == previous)
                break;
            previous = shot;
        }
        return shot;
    }
    static bool skin(QRgb p) { return qGreen(p) > 120 && qGreen(p) > qRed(p) && qGreen(p) > 2 * qBlue(p); }
    static bool dark(QRgb p) { return qRed(p) < 50 && qGreen(p) < 60 && qBlue(p) < 50; }

    // What the figure drew, against what the screen shows at the same places: the corners of the
    // window show the desktop below, the body its green, the eyes their dark. The name tag's
    // capsule darkens the desktop where a compositor blends it; without one it is black.
    void expectFigureOnScreen(KavelyDesktopWindow& w, const QImage& shot, bool composited)
    {
        ASSERT_FALSE(shot.isNull());
        const QPoint origin = w.pos();
        // The desktop just left of the window, as the corners must show it.
        const QRgb desktop = shot.pixel(origin + QPoint(-6, 70));
        EXPECT_EQ(desktop, backdropColour) << std::hex << desktop;
        for (QPoint corner : {QPoint(1, 1), QPoint(114, 1), QPoint(1, 138), QPoint(114, 138)})
            EXPECT_EQ(shot.pixel(origin + corner), desktop) << corner.x() << "," << corner.y() << " "
                                                            << std::hex << shot.pixel(origin + corner);

        CompanionCharacterView& figure = w.figure();
        const QImage drawn = figure.sceneView()->grabFramebuffer();
        ASSERT_EQ(drawn.size(), figure.size());
        const QPoint offset = origin + figure.mapTo(&w, QPoint());
        int body = 0, bodyShown = 0, eyes = 0, eyesShown = 0;
        for (int row = 0; row < drawn.height(); ++row) {
            for (int column = 0; column < drawn.width(); ++column) {
                const QRgb p = drawn.pixel(column, row);
                if (qAlpha(p) != 255)
                    continue;
                const QRgb s = shot.pixel(offset + QPoint(column, row));
                if (skin(p)) {
                    ++body;
                    bodyShown += skin(s);
                }
                // The eyes: dark inside the upper half, away from the outline's edge.
                if (dark(p) && row < drawn.height() / 2) {
                    ++eyes;
                    eyesShown += dark(s);
                }
            }
        }
        EXPECT_GT(body, drawn.width() * drawn.height() / 8);
        EXPECT_GT(bodyShown, body * 95 / 100) << bodyShown << " of " << body;
        EXPECT_GT(eyes, 10);
        EXPECT_GT(eyesShown, eyes * 90 / 100) << eyesShown << " of " << eyes;
        const QRect tag(w.nameTag().mapTo(&w, QPoint()), w.nameTag().size());
        const QRgb capsule = shot.pixel(origin + QPoint(tag.left() + 4, tag.center().y()));
        EXPECT_LT(qGreen(capsule), 20) << std::hex << capsule;
        if (composited)
            EXPECT_TRUE(qRed(capsule) > 80 && qRed(capsule) < 140) << std::hex << capsule;
        else
            EXPECT_LT(qRed(capsule), 20) << std::hex << capsule;
    }
};

TEST_F(KavelyOnTheDesktop, StaysAboveOnEveryDesktopOutOfTheTaskBarAndWithoutACompositorTakesTheFiguresOutline)
{
    KavelyDesktopWindow& w = show();
    const auto id = xcb_window_t(w.winId());

    const std::optional<QByteArray> props = runOnDisplay(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE"),
                                  QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_WINDOW_TYPE")});
    ASSERT_TRUE(props);
    const QString text = QString::fromLatin1(*props);
    EXPECT_TRUE(text.contains(u"_NET_WM_STATE_ABOVE")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"_NET_WM_STATE_SKIP_TASKBAR")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"_NET_WM_DESKTOP(CARDINAL) = 4294967295")) << text.toStdString();

    ASSERT_FALSE(x.selectionOwned("_NET_WM_CM_S0"));
    EXPECT_TRUE(w.shaped());
    // The first frame on screen gives the outline.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.mask().contains(w.figure().geometry().center()); }, 10000));
    EXPECT_FALSE(w.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(w.mask().contains(w.nameTag().geometry().center()));
    expectFigureOnScreen(w, screen(QStringLiteral("kavely-desktop-shaped")), false);
}

TEST_F(KavelyOnTheDesktop, WithACompositorItsClearPixelsShowTheDesktopWithoutAnOutline)
{
    DisplayProgram compositor(QStringLiteral("xcompmgr"), {}, home.path());
    ASSERT_TRUE(QTest::qWaitFor([this] { return x.selectionOwned("_NET_WM_CM_S0"); }, 20000)) << "no xcompmgr";
    KavelyDesktopWindow& w = show();
    EXPECT_FALSE(w.shaped());
    EXPECT_TRUE(w.mask().isEmpty());
    expectFigureOnScreen(w, screen(QStringLiteral("kavely-desktop-composited")), true);

    // The compositor goes: the heartbeat gives the window its outline.
    compositor.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !x.selectionOwned("_NET_WM_CM_S0"); }, 20000));
    beat(1);
    EXPECT_TRUE(w.shaped());
    EXPECT_FALSE(w.mask().isEmpty());
    expectFigureOnScreen(w, screen(QStringLiteral("kavely-desktop-shaped-after")), false);
}

TEST_F(KavelyOnTheDesktop, UnderAWindowManagerItStaysShownOnAnotherWorkspace)
{
    DisplayProgram manager(QStringLiteral("openbox"), {}, home.path());
    ASSERT_TRUE(QTest::qWaitFor([this] { return x.selectionOwned("WM_S0"); }, 20000)) << "no openbox";
    KavelyDesktopWindow& w = show();
    const auto id = xcb_window_t(w.winId());
    const auto ordinary = xcb_window_t(backdrop->winId());
    ASSERT_TRUE(x.viewable(ordinary));
    ASSERT_TRUE(xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.cardinals(x.root(), "_NET_CURRENT_DESKTOP") == std::vector<std::uint32_t>{1}; },
                                10000));
    // The manager hides the ordinary window of the first workspace, and leaves the figure shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x.viewable(ordinary); }, 10000));
    EXPECT_TRUE(x.viewable(id));
    EXPECT_EQ(x.cardinals(id, "_NET_WM_DESKTOP"), std::vector<std::uint32_t>{0xFFFFFFFFu});
    screen(QStringLiteral("kavely-desktop-other-workspace"));
}

// The user turns reduced motion on and off while the figure shows: the setting tells no one, so
// the heartbeat finds it out; the figure's frames stop and run again without another cue.
TEST_F(KavelyOnTheDesktop, TheHeartbeatStopsAndRestartsTheFigureAsReducedMotionChanges)
{
    reduceMotion = false;
    KavelyDesktopWindow& w = show();
    startSession();
    ASSERT_EQ(controller->cue(), CompanionCue::working);
    const KavelySceneView& scene = *w.figure().sceneView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.ticking(); }, 10000)) << "the working figure does not move";

    reduceMotion = true;
    beat(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scene.ticking(); }, 5000)) << "still moving under reduced motion";
    reduceMotion = false;
    beat(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.ticking(); }, 5000)) << "still held after reduced motion ended";
}

TEST_F(KavelyOnTheDesktop, TheMouseDragsItClicksItOpenAndSwitchesItOff)
{
    ScopedLanguage german(AppLanguage::de);
    KavelyDesktopWindow& w = show();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(w.pos(), QPoint(available.right() + 1 - 140, available.bottom() + 1 - 164));
    const QPoint start = w.pos();

    // A drag, step by step as a hand makes it: the figure follows and the drop is stored.
    const QPoint grip = start + QPoint(58, 60);
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(grip)));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }, 10000));
    for (const QPoint step : {QPoint(-20, -10), QPoint(-120, -90), QPoint(-200, -150)}) {
        ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(grip + step)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.pos() == start + step; }, 10000))
            << w.pos().x() << "," << w.pos().y();
    }
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QPoint dropped = start + QPoint(-200, -150);
    const QString text = QStringLiteral("{%1, %2}").arg(dropped.x()).arg(dropped.y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return defaults.stringValue(CompanionController::desktopPositionKey) == text; },
                                10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.geometry().topLeft() == dropped; }, 10000));
    EXPECT_EQ(controller->panel(), nullptr);
    screen(QStringLiteral("kavely-desktop-dragged"));

    // A click opens "Kavelys Zuhause", the companion's own window, on a new draft; the figure stays.
    // The pointer is there already: a synchronous move would wait for a motion that never comes.
    // The server takes the move and the click in the order sent.
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(dropped + QPoint(58, 60))
                        + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    std::optional<QByteArray> found;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        found = runOnDisplay(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                         QStringLiteral("--name"), QStringLiteral("^Kavelys Zuhause$")});
        return found && !found->trimmed().isEmpty();
    }, 10000));
    auto* opened = qobject_cast<CompanionWindow*>(controller->panel());
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    // The window X lists under that name is the controller's.
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->split('\n').contains(QByteArray::number(quint64(opened->winId())))) << found->toStdString();
    ASSERT_NE(controller->session(), nullptr);
    EXPECT_EQ(controller->session()->phase, CompanionPhase::ready);
    screen(QStringLiteral("kavely-desktop-home-open"));
    EXPECT_EQ(w.pos(), dropped);
    EXPECT_EQ(controller->desktopFigure(), &w);

    // Its menu switches it off: the window goes and the setting is kept off.
    const auto id = xcb_window_t(w.winId());
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(dropped + QPoint(58, 60))
                        + QStringList{QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.handle().menu() && w.handle().menu()->isVisible(); }, 10000));
    QMenu& menu = *w.handle().menu();
    ASSERT_EQ(menu.actions().size(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu, 10000));
    const QPoint item = menu.mapToGlobal(menu.actionGeometry(menu.actions().at(1)).center());
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(item)
                        + QStringList{QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->desktopFigure() == nullptr; }, 10000));
    EXPECT_FALSE(controller->desktopEnabled());
    EXPECT_EQ(defaults.boolValue(CompanionController::desktopEnabledKey), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x.viewable(id); }, 10000));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
