// The figure on a real X server through Mesa: what it draws, and when its frame timer runs.
#include "companion/figure/CompanionCharacterView.h"
#include "companion/figure/KavelyFigureDrawing.h"
#include "companion/figure/KavelySceneView.h"
#include "companion/model/KavelyMotionLibrary.h"
#include "companion/opengl/KavelyRenderer.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"
#include "support/XServerApplication.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

constexpr int figureWidth = 232;
constexpr int figureHeight = 280;

// Poses that differ only by the rounding of the clock's sums.
testing::AssertionResult near(const KavelyPose& a, const KavelyPose& b)
{
    const double x[] = {a.yaw, a.pitch, a.roll, a.headYaw, a.headPitch, a.headRoll, a.leftArm, a.rightArm,
                        a.leftFoot, a.rightFoot, a.lift, a.shift, a.breath, a.eyes, a.antenna};
    const double y[] = {b.yaw, b.pitch, b.roll, b.headYaw, b.headPitch, b.headRoll, b.leftArm, b.rightArm,
                        b.leftFoot, b.rightFoot, b.lift, b.shift, b.breath, b.eyes, b.antenna};
    for (std::size_t i = 0; i < std::size(x); ++i) {
        if (std::abs(x[i] - y[i]) > 1e-9)
            return testing::AssertionFailure() << "field " << i << ": " << x[i] << " vs " << y[i];
    }
    return testing::AssertionSuccess();
}

class FigureTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb" || testDisplay().isEmpty())
            KAVEL_SKIP("no X server");
        if (!KavelySceneView::openGLAvailable())
            KAVEL_SKIP("no OpenGL 3.3 on this X server");
        keepMesaDriverLoaded();
    }

    // A figure alone in a window of its own, on a clock the test moves; shown and exposed.
    KavelySceneView& showFigure()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new KavelySceneView([this] { return now; }, [](quint32) { return quint32(0); });
        view->setFixedSize(figureWidth, figureHeight);
        layout->addWidget(view);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        EXPECT_TRUE(QTest::qWaitFor([this] { return view->ticking(); }, 5000));
        return *view;
    }

    // The pixel of a scene point (y up, the figure standing on y = 0) in the grabbed frame.
    static QRgb at(const QImage& frame, double x, double y)
    {
        const double aspect = double(frame.width()) / frame.height();
        const double u = (x / (1.7 * aspect) + 1) / 2 * frame.width();
        const double v = (1.39 + 1.7 - y) / 3.4 * frame.height();
        return frame.pixel(int(u), int(v));
    }
    static bool skin(QRgb p) { return qAlpha(p) == 255 && qGreen(p) > 120 && qGreen(p) > qRed(p) && qGreen(p) > 2 * qBlue(p); }
    static bool dark(QRgb p) { return qAlpha(p) == 255 && qRed(p) < 50 && qGreen(p) < 60 && qBlue(p) < 50; }

    double now = 100;
    std::unique_ptr<QWidget> window;
    KavelySceneView* view = nullptr;
};

// The figure's tests skip where there is no figure to draw; a module that does not open must not
// pass for a machine without OpenGL.
TEST(FigureModule, TheFiguresModuleOpensAndMakesADrawing)
{
    QString error;
    const std::unique_ptr<KavelyFigureDrawing> drawing = KavelyFigureDrawing::make(&error);
    ASSERT_NE(drawing, nullptr) << error.toStdString();
    EXPECT_FALSE(drawing->prepared());
    EXPECT_FALSE(drawing->ready());
}

TEST_F(FigureTest, DrawsTheFigureOnAClearBackgroundWithEyesThatClose)
{
    KavelySceneView& figure = showFigure();
    figure.configure(CompanionCue::working, false, 0, std::nullopt);
    ASSERT_TRUE(figure.rendererReady());
    const QImage open = figure.grabFramebuffer();
    ASSERT_EQ(open.size(), QSize(figureWidth, figureHeight) * figure.devicePixelRatio());
    open.save(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/kavely-still.png"));

    for (QPoint corner : {QPoint(0, 0), QPoint(open.width() - 1, 0), QPoint(0, open.height() - 1),
                          QPoint(open.width() - 1, open.height() - 1)})
        EXPECT_EQ(qAlpha(open.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_TRUE(skin(at(open, 0.3, 0.75))) << std::hex << at(open, 0.3, 0.75);  // the body beside the belly
    EXPECT_TRUE(skin(at(open, 0.2, 1.2))) << std::hex << at(open, 0.2, 1.2);      // the lower head
    EXPECT_TRUE(skin(at(open, -0.35, 0.15))) << std::hex << at(open, -0.35, 0.15); // the left foot
    // Kavely's left eye, on the viewer's left, and its tip, lit on its own.
    EXPECT_TRUE(dark(at(open, -0.255, 1.57))) << std::hex << at(open, -0.255, 1.57);
    EXPECT_TRUE(dark(at(open, -0.255, 1.70))) << std::hex << at(open, -0.255, 1.70);
    EXPECT_TRUE(skin(at(open, 0.5, 1.9))) << std::hex << at(open, 0.5, 1.9);
    EXPECT_EQ(qAlpha(at(open, 1.2, 1.0)), 0);

    // Asleep the eyes are slits: above their middle the head shows.
    figure.configure(CompanionCue::resting, false, 0, std::nullopt);
    EXPECT_EQ(figure.pose().eyes, 0.07);
    const QImage closed = figure.grabFramebuffer();
    closed.save(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/kavely-asleep.png"));
    EXPECT_TRUE(skin(at(closed, -0.255, 1.70))) << std::hex << at(closed, -0.255, 1.70);
    EXPECT_TRUE(skin(at(closed, 0.3, 0.75)));
}

// The picture is drawn off screen at the widget's size and painted like any widget's: a smaller or
// larger size draws it anew at that size, and a move to another window keeps drawing.
TEST_F(FigureTest, ANewSizeAndAnotherWindowDrawTheCurrentPose)
{
    KavelySceneView& figure = showFigure();
    figure.configure(CompanionCue::working, false, 0, std::nullopt);
    const QSize half(figureWidth / 2, figureHeight / 2);
    figure.setFixedSize(half);
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure.size() == half; }, 5000));
    const QImage small = figure.grabFramebuffer();
    ASSERT_EQ(small.size(), half * figure.devicePixelRatio());
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_TRUE(skin(at(small, 0.3, 0.75))) << std::hex << at(small, 0.3, 0.75);
    EXPECT_TRUE(dark(at(small, -0.255, 1.57))) << std::hex << at(small, -0.255, 1.57);

    // In another window, and larger than it ever was.
    QWidget other;
    auto* layout = new QVBoxLayout(&other);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&figure);
    figure.setFixedSize(half * 3);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure.size() == half * 3; }, 5000));
    // Asleep there: what the window paints shows the new pose, not the last picture.
    figure.configure(CompanionCue::resting, false, 0, std::nullopt);
    const QImage shown = other.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    shown.save(QCoreApplication::applicationDirPath() + QStringLiteral("/pictures/kavely-moved-asleep.png"));
    const QImage inWindow = shown.copy(QRect(figure.mapTo(&other, QPoint()) * shown.devicePixelRatio(),
                                             figure.size() * shown.devicePixelRatio()));
    EXPECT_TRUE(skin(at(inWindow, -0.255, 1.70))) << std::hex << at(inWindow, -0.255, 1.70);
    EXPECT_TRUE(skin(at(inWindow, 0.3, 0.75))) << std::hex << at(inWindow, 0.3, 0.75);
    EXPECT_TRUE(skin(at(inWindow, 0.5, 1.9))) << std::hex << at(inWindow, 0.5, 1.9);  // the antenna's tip, top right
}

// The triangles left out because no pose can show them change no pixel: the figure drawn with
// every triangle and without those is the same picture, in poses from all kinds of clips and at
// the desktop's size and four times that.
TEST_F(FigureTest, LeavingOutTheHiddenTrianglesChangesNoPixel)
{
    QOpenGLContext context;
    context.setFormat(KavelySceneView::surfaceFormat());
    ASSERT_TRUE(context.create());
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    {
        KavelyRig rig;
        KavelyRenderer visible;
        KavelyRenderer all;
        ASSERT_TRUE(visible.initialize(rig, 3));
        ASSERT_TRUE(all.initialize(rig, 1, KavelyRenderer::Triangles::all));
        const std::vector<KavelyClip>& clips = KavelyMotionLibrary::clips();
        for (const QSize size : {QSize(116, 140), QSize(464, 560)}) {
            QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::Depth);
            const QRect viewport(4, 4, size.width() - 8, size.height() - 8);
            for (std::size_t c = 0; c < clips.size(); c += 7) {
                for (const double f : {0.2, 0.65}) {
                    rig.apply(KavelyMotionLibrary::sample(clips[c], f * clips[c].duration(), true, 0.6));
                    target.bind();
                    all.render(rig, size, viewport);
                    const QImage every = target.toImage();
                    visible.render(rig, size, viewport);
                    const QImage shown = target.toImage();
                    int figure = 0;
                    int differ = 0;
                    for (int y = 0; y < size.height(); ++y) {
                        for (int x = 0; x < size.width(); ++x) {
                            figure += qAlpha(every.pixel(x, y)) == 255;
                            differ += every.pixel(x, y) != shown.pixel(x, y);
                        }
                    }
                    EXPECT_GT(figure, size.width() * size.height() / 8) << "clip " << c;
                    EXPECT_EQ(differ, 0) << "clip " << c << " at " << f << ", " << size.width() << " wide";
                }
            }
        }
    }
    context.doneCurrent();
}

TEST_F(FigureTest, TheFrameTimerRunsOnlyWhileMovingAndShown)
{
    KavelySceneView& figure = showFigure();
    figure.configure(CompanionCue::working, false, 0, std::nullopt);
    EXPECT_FALSE(figure.ticking());
    EXPECT_EQ(figure.pose(), KavelyMotionLibrary::sample(figure.clip(), 0, false, 0));

    figure.configure(CompanionCue::working, true, 0, std::nullopt);
    EXPECT_TRUE(figure.ticking());
    window->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !figure.ticking(); }, 5000));
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return figure.ticking(); }, 5000));
    window->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !figure.ticking(); }, 5000));
}

TEST_F(FigureTest, ACueChangeFadesFromTheCurrentPoseAndAnAudioChangeKeepsTheClip)
{
    KavelySceneView& figure = showFigure();
    figure.configure(CompanionCue::working, true, 0, std::nullopt);
    now += 1.3;
    figure.frameTick();
    const KavelyClip working = figure.clip();
    const KavelyPose shown = figure.pose();
    EXPECT_TRUE(near(shown, KavelyMotionLibrary::sample(working, 1.3, true, 0)));

    // A new level alone: the same clip on the same clock.
    figure.configure(CompanionCue::working, true, 0.8, std::nullopt);
    EXPECT_EQ(figure.clip(), working);
    now += 0.2;
    figure.frameTick();
    EXPECT_TRUE(near(figure.pose(), KavelyMotionLibrary::sample(working, 1.5, true, 0.8)));

    const KavelyPose before = figure.pose();
    figure.configure(CompanionCue::celebrating, true, 0, std::nullopt);
    const auto cheering = KavelyMotionLibrary::gestures(CompanionCue::celebrating);
    EXPECT_NE(std::find(cheering.begin(), cheering.end(), figure.clip().gesture), cheering.end());
    figure.frameTick();
    EXPECT_TRUE(near(figure.pose(), before));  // the fade starts where the figure stood
    now += 0.325;
    figure.frameTick();
    // Halfway through the fade the eased fraction is a half.
    EXPECT_TRUE(near(figure.pose(), KavelyPose::blend(before, KavelyMotionLibrary::sample(figure.clip(), 0.325, true, 0), 0.5)));
    now += 0.4;
    figure.frameTick();
    EXPECT_TRUE(near(figure.pose(), KavelyMotionLibrary::sample(figure.clip(), 0.725, true, 0)));
}

TEST_F(FigureTest, APreviewLoopsAndASpinHandsOnItsTurnWrapped)
{
    KavelySceneView& figure = showFigure();
    const KavelyClip spin{KavelyGesture::spin, 0};
    figure.configure(CompanionCue::working, true, 0, spin);
    EXPECT_EQ(figure.clip(), spin);
    now += spin.duration() - 1e-3;
    figure.frameTick();
    EXPECT_GT(std::abs(figure.pose().yaw), 6);  // nearly a full turn

    now += 1e-3;
    figure.frameTick();
    EXPECT_EQ(figure.clip(), spin);                 // the preview starts over
    EXPECT_LT(std::abs(figure.pose().yaw), 0.05);   // from the same picture, not a turn back
    now += 1;
    figure.frameTick();
    EXPECT_TRUE(near(figure.pose(), KavelyMotionLibrary::sample(spin, 1, true, 0)));

    figure.configure(CompanionCue::working, true, 0, std::nullopt);
    const auto working = KavelyMotionLibrary::gestures(CompanionCue::working);
    EXPECT_NE(std::find(working.begin(), working.end(), figure.clip().gesture), working.end());
}

TEST_F(FigureTest, TheCharacterHoldsStillUnderReducedMotionAndWearsItsBadge)
{
    bool reduce = true;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* character = new CompanionCharacterView([&reduce] { return reduce; });
    character->setFixedSize(108, 112);
    layout->addWidget(character);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 5000));
    ASSERT_NE(character->sceneView(), nullptr);
    EXPECT_EQ(character->portrait(), nullptr);

    character->setState(CompanionCue::review, 0, false);
    EXPECT_FALSE(character->sceneView()->ticking());
    reduce = false;
    character->setState(CompanionCue::review, 0, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return character->sceneView()->ticking(); }, 5000));
    character->setState(CompanionCue::review, 0, true);
    EXPECT_FALSE(character->sceneView()->ticking());

    const QImage withBadge = character->sceneView()->grabFramebuffer();
    savePicture(host, QStringLiteral("kavely-character-review"));
    const double ratio = character->devicePixelRatio();
    // The badge's middle: 21 across, 4 in from the frame, 2 beyond the figure's right edge, 3 down.
    const QPoint badge(int((108 - 4 + 2 - 10.5) * ratio), int((4 + 3 + 4) * ratio));
    EXPECT_EQ(withBadge.pixelColor(badge).alpha(), 255);
    character->setState(CompanionCue::working, 0, true);
    EXPECT_EQ(character->sceneView()->grabFramebuffer().pixelColor(badge).alpha(), 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
