/*
 * Plays motion clips on the figure and shows the result as an ordinary widget picture. Each timer
 * tick samples the playing clip, blends it with the pose the last change left behind and applies
 * the result to the rig, which only marks the picture as out of date. The drawing itself waits for
 * the next paint or grab, where the rig is rendered off screen, kept as an image and reused until
 * pose, size or margin changes. Show, hide and window events decide whether the timer exists at
 * all.
 */
#include "companion/figure/KavelySceneView.h"

#include "companion/figure/KavelyFigureDrawing.h"
#include "companion/model/KavelyMotionLibrary.h"
#include "companion/model/KavelyUptime.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

// After a spin or twirl the figure ends at ±2π; the next clip must not turn it back round.
KavelyPose wrappedYaw(KavelyPose pose)
{
    // Brings the angle into -π to π without changing the direction faced: 2π becomes about 0, and
    // 3π/2 becomes -π/2.
    pose.yaw = std::atan2(std::sin(pose.yaw), std::cos(pose.yaw));
    return pose;
}

// Runs from 0 to 1 with no speed or acceleration at either end, so a fade neither starts nor stops
// with a jerk; 0.5 gives 0.5. It leaves that range outside 0 to 1, so the caller clamps first.
double eased(double f)
{
    return f * f * f * (f * (6 * f - 15) + 10);
}

struct OpenGLSupport {
    bool available = false;
    bool software = false;
    QString renderer;
};

const OpenGLSupport& openGLSupport()
{
    // The static runs the test once and keeps the answer for the life of the process. Each early
    // return leaves `available` false and the renderer name empty.
    static const OpenGLSupport support = [] {
        OpenGLSupport s;
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setAlphaBufferSize(8);
        QOpenGLContext context;
        context.setFormat(format);
        // A driver may create a context of a lower version than requested, so the version actually
        // received is checked.
        if (!context.create() || context.format().version() < qMakePair(3, 3))
            return s;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return s;
        // The driver answers this only while the context is current, hence before doneCurrent().
        const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        s.renderer = QString::fromLatin1(renderer ? renderer : "");
        const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
        s.software = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
        context.doneCurrent();
        // Only now is the figure's module opened: where OpenGL is missing, so is the need.
        s.available = KavelyFigureDrawing::moduleOpens();
        return s;
    }();
    return support;
}

} // namespace

// Applies the default pose so that the rig can be drawn before any tick. No timer starts here;
// since `m_moving` begins as true, showing the view is enough to start one.
KavelySceneView::KavelySceneView(Uptime uptime, KavelyMotionDirector::RandomSource random, QWidget* parent)
    : QWidget(parent), m_uptime(uptime ? std::move(uptime) : &kavelyUptime), m_director(std::move(random))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);

    const double now = m_uptime();
    m_clip = KavelyMotionLibrary::clips().front();
    m_began = m_previousTime = m_transitionStarted = now;
    m_clip = m_director.next(m_cue);
    m_rig.apply(m_pose);
}

KavelySceneView::~KavelySceneView() = default;

bool KavelySceneView::openGLAvailable()
{
    return openGLSupport().available;
}

QString KavelySceneView::openGLRenderer()
{
    return openGLSupport().renderer;
}

QSurfaceFormat KavelySceneView::surfaceFormat()
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(24);
    format.setSamples(openGLSupport().software ? 0 : 4);
    return format;
}

void KavelySceneView::configure(CompanionCue cue, bool moving, double audio, std::optional<KavelyClip> preview)
{
    const double now = m_uptime();
    // Only a different cue or preview changes the clip. A call that brings just a new audio level
    // lets the clip play on, and the next tick picks the level up.
    if (cue != m_cue || preview != m_preview) {
        m_transitionFrom = wrappedYaw(m_pose);
        m_began = m_transitionStarted = now;
        m_clip = preview ? *preview : m_director.next(cue);
    }
    const bool motionChanged = moving != m_moving;
    m_cue = cue;
    m_moving = moving;
    m_audio = audio;
    m_preview = preview;
    if (motionChanged) {
        m_began = m_transitionStarted = now;
        m_transitionFrom = m_pose;
    }
    // A still figure has no timer to draw it, so the clip's pose at time 0 is shown at once,
    // without a fade.
    if (!m_moving)
        display(KavelyMotionLibrary::sample(m_clip, 0, false, m_audio));
    refreshTimer();
}

void KavelySceneView::setDecoration(std::function<void(QPainter&)> decoration)
{
    // The decoration is painted over the finished picture and is never part of `m_frame`, so a
    // repaint is enough and the figure need not be rendered again.
    m_decoration = std::move(decoration);
    update();
}

void KavelySceneView::setFigureMargin(int margin)
{
    m_figureMargin = std::max(margin, 0);
    // The margin moves the figure inside a picture of unchanged size, which the size check in
    // renderFrame() would not notice.
    m_frameCurrent = false;
    update();
}

bool KavelySceneView::ticking() const
{
    return m_timer != nullptr;
}

bool KavelySceneView::rendererReady() const
{
    return m_drawing && m_drawing->ready();
}

bool KavelySceneView::canBeSeen() const
{
    if (!isVisible())
        return false;
    const QWidget* top = window();
    if (top->isMinimized())
        return false;
    const QWindow* handle = top->windowHandle();
    return handle && handle->isExposed();
}

// Makes the timer exist exactly while it is needed, which is what ticking() reports. Calling it
// again with nothing changed does nothing; a fresh start plays the clip from its beginning, fading
// over from the pose last shown.
void KavelySceneView::refreshTimer()
{
    const bool run = m_moving && canBeSeen();
    if (run && !m_timer) {
        const double now = m_uptime();
        m_previousTime = m_began = m_transitionStarted = now;
        m_transitionFrom = wrappedYaw(m_pose);
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        // 1000 / 60 rounds to 17 ms. Poses follow the clock and not the number of ticks, so the
        // rounding does not slow the motion.
        m_timer->setInterval(int(std::lround(frameInterval * 1000)));
        connect(m_timer, &QTimer::timeout, this, &KavelySceneView::frameTick);
        m_timer->start();
    } else if (!run && m_timer) {
        delete m_timer;
        m_timer = nullptr;
    }
}

void KavelySceneView::frameTick()
{
    const double now = m_uptime();
    if (!canBeSeen()) {
        // Moves the clip's start along by the unseen time, so its position stays put: begun at 10,
        // last tick at 12, now 12.5 gives a start of 10.5 and still 2 seconds played.
        m_began += now - m_previousTime;
        m_previousTime = now;
        return;
    }
    double elapsed = now - m_began;
    // A finished clip gives way to the director's next choice for the cue; a preview repeats
    // instead.
    if (elapsed >= m_clip.duration()) {
        m_transitionFrom = wrappedYaw(m_pose);
        m_clip = m_preview ? *m_preview : m_director.next(m_cue);
        m_began = m_transitionStarted = now;
        elapsed = 0;
    }
    const KavelyPose target = KavelyMotionLibrary::sample(m_clip, elapsed, true, m_audio);
    // Halfway through the fade, 0.325 s in, this is 0.5; from 0.65 s on it stays at 1 and the
    // clip's own pose shows alone.
    const double f = std::clamp((now - m_transitionStarted) / crossFade, 0.0, 1.0);
    display(KavelyPose::blend(m_transitionFrom, target, eased(f)));
    m_previousTime = now;
}

void KavelySceneView::display(const KavelyPose& pose)
{
    m_pose = pose;
    m_rig.apply(m_pose);
    m_frameCurrent = false;
    update();
}

QSize KavelySceneView::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

// A drawing whose context is still valid is not prepared again, even if its shader failed; the
// answer is then simply whether it is ready.
bool KavelySceneView::prepareRenderer()
{
    if (m_drawing && m_drawing->prepared())
        return m_drawing->ready();
    // No context yet, or the driver lost it (a reset): start over with a new one.
    m_frameCurrent = false;
    if (!openGLAvailable())
        return false;
    if (!m_drawing)
        m_drawing = KavelyFigureDrawing::make();
    // A software rasteriser draws in threads of its own, a frame at a time; in three parts the
    // figure's triangles are set up on this thread while those threads already fill pixels.
    return m_drawing && m_drawing->prepare(m_rig, surfaceFormat(), openGLSupport().software ? 3 : 1);
}

// Returns true only when a new picture was made. False can also mean that the present one still
// fits, so callers look at `m_frameCurrent` to learn whether there is something to show.
bool KavelySceneView::renderFrame()
{
    const QSize pixels = pixelSize();
    if (m_frameCurrent && m_frame.size() == pixels)
        return false;
    if (pixels.isEmpty() || !prepareRenderer())
        return false;
    const qreal ratio = devicePixelRatioF();
    const QRect figure = rect().marginsRemoved(QMargins(m_figureMargin, m_figureMargin, m_figureMargin, m_figureMargin));
    // GL counts rows from the bottom. QRect::bottom() is the last row inside, hence the -1: at
    // height 100 and margin 10 it is 89, which leaves 10 rows below, or 20 pixels at a ratio of 2.
    const QRect viewport(int(std::lround(figure.x() * ratio)), int(std::lround((height() - figure.bottom() - 1) * ratio)),
                         int(std::lround(figure.width() * ratio)), int(std::lround(figure.height() * ratio)));
    if (!m_drawing->draw(m_rig, pixels, viewport, surfaceFormat().samples(), m_frame))
        return false;
    m_frame.setDevicePixelRatio(ratio);
    m_frameCurrent = true;
    return true;
}

QImage KavelySceneView::grabFramebuffer()
{
    renderFrame();
    // Works on a copy, so the decoration painted below does not end up in the kept picture.
    QImage image = m_frame.size() == pixelSize() ? m_frame.copy() : QImage(pixelSize(), QImage::Format_ARGB32_Premultiplied);
    // Without a current picture the image holds old or uninitialised pixels; clearing them leaves
    // the decoration on a transparent ground.
    if (!m_frameCurrent)
        image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatioF());
    if (m_decoration) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_decoration(painter);
    }
    return image;
}

void KavelySceneView::paintEvent(QPaintEvent*)
{
    const bool drawn = renderFrame();
    QPainter painter(this);
    if (m_frameCurrent)
        painter.drawImage(QPointF(0, 0), m_frame);
    if (m_decoration) {
        painter.setRenderHint(QPainter::Antialiasing);
        m_decoration(painter);
    }
    painter.end();
    // Sent after the painter has ended, and not for repaints that reuse the old picture.
    if (drawn)
        Q_EMIT frameSwapped();
}

void KavelySceneView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The GL side is made once the figure is first shown, and kept while the view lives: its
    // context belongs to no window, so a move to another window leaves it as it is.
    prepareRenderer();
    // The window may not be exposed yet; the Expose event watched from here on then starts the
    // timer.
    observeWindow();
    refreshTimer();
}

void KavelySceneView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    refreshTimer();
}

// Keeps the event filter on the current top-level widget and its native window. Both can change,
// by reparenting or when the native window is made later, so this runs again on each show and
// watched event.
void KavelySceneView::observeWindow()
{
    QWidget* top = window();
    if (m_observedWidget != top) {
        if (m_observedWidget)
            m_observedWidget->removeEventFilter(this);
        m_observedWidget = top;
        top->installEventFilter(this);
    }
    QWindow* handle = top->windowHandle();
    if (m_observedWindow != handle) {
        if (m_observedWindow)
            m_observedWindow->removeEventFilter(this);
        m_observedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

bool KavelySceneView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        // Exposure changes after the event is handled: look again once it has been.
        QMetaObject::invokeMethod(this, [this] {
            observeWindow();
            refreshTimer();
        }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // The filter only watches; the event goes on to its receiver.
    return QWidget::eventFilter(watched, event);
}

} // namespace kavel
