#include "companion/figure/KavelySceneView.h"

#include "companion/figure/KavelyRenderer.h"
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
    pose.yaw = std::atan2(std::sin(pose.yaw), std::cos(pose.yaw));
    return pose;
}

double eased(double f)
{
    return f * f * f * (f * (6 * f - 15) + 10);
}

struct OpenGLSupport {
    bool available = false;
    bool software = false;
};

const OpenGLSupport& openGLSupport()
{
    static const OpenGLSupport support = [] {
        OpenGLSupport s;
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        format.setAlphaBufferSize(8);
        QOpenGLContext context;
        context.setFormat(format);
        if (!context.create() || context.format().version() < qMakePair(3, 3))
            return s;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return s;
        const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
        s.software = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
        s.available = true;
        context.doneCurrent();
        return s;
    }();
    return support;
}

} // namespace

KavelySceneView::KavelySceneView(Uptime uptime, KavelyMotionDirector::RandomSource random, QWidget* parent)
    : QOpenGLWidget(parent), m_uptime(uptime ? std::move(uptime) : &kavelyUptime), m_director(std::move(random))
{
    setFormat(surfaceFormat());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAttribute(Qt::WA_TranslucentBackground);
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);

    const double now = m_uptime();
    m_clip = KavelyMotionLibrary::clips().front();
    m_began = m_previousTime = m_transitionStarted = now;
    m_clip = m_director.next(m_cue);
    m_rig.apply(m_pose);
}

KavelySceneView::~KavelySceneView()
{
    // The base class destroys the context after this object is gone: let it call nothing here.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    if (m_renderer)
        releaseRenderer();
}

bool KavelySceneView::openGLAvailable()
{
    return openGLSupport().available;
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
    if (!m_moving)
        display(KavelyMotionLibrary::sample(m_clip, 0, false, m_audio));
    refreshTimer();
}

void KavelySceneView::setDecoration(std::function<void(QPainter&)> decoration)
{
    m_decoration = std::move(decoration);
    update();
}

void KavelySceneView::setFigureMargin(int margin)
{
    m_figureMargin = std::max(margin, 0);
    update();
}

bool KavelySceneView::ticking() const
{
    return m_timer != nullptr;
}

bool KavelySceneView::rendererReady() const
{
    return m_renderer && m_renderer->ready();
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

void KavelySceneView::refreshTimer()
{
    const bool run = m_moving && canBeSeen();
    if (run && !m_timer) {
        const double now = m_uptime();
        m_previousTime = m_began = m_transitionStarted = now;
        m_transitionFrom = wrappedYaw(m_pose);
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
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
        m_began += now - m_previousTime;
        m_previousTime = now;
        return;
    }
    double elapsed = now - m_began;
    if (elapsed >= m_clip.duration()) {
        m_transitionFrom = wrappedYaw(m_pose);
        m_clip = m_preview ? *m_preview : m_director.next(m_cue);
        m_began = m_transitionStarted = now;
        elapsed = 0;
    }
    const KavelyPose target = KavelyMotionLibrary::sample(m_clip, elapsed, true, m_audio);
    const double f = std::clamp((now - m_transitionStarted) / crossFade, 0.0, 1.0);
    display(KavelyPose::blend(m_transitionFrom, target, eased(f)));
    m_previousTime = now;
}

void KavelySceneView::display(const KavelyPose& pose)
{
    m_pose = pose;
    m_rig.apply(m_pose);
    update();
}

void KavelySceneView::initializeGL()
{
    m_renderer = std::make_unique<KavelyRenderer>();
    m_renderer->initialize(m_rig);
    // The context goes with the window (a widget moved to another top level gets a new one).
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &KavelySceneView::releaseRenderer,
            Qt::UniqueConnection);
}

void KavelySceneView::releaseRenderer()
{
    makeCurrent();
    m_renderer.reset();
    doneCurrent();
}

void KavelySceneView::paintGL()
{
    if (m_renderer) {
        const qreal ratio = devicePixelRatioF();
        const QRect figure = rect().marginsRemoved(QMargins(m_figureMargin, m_figureMargin, m_figureMargin, m_figureMargin));
        const QRect pixels(int(std::lround(figure.x() * ratio)), int(std::lround((height() - figure.bottom() - 1) * ratio)),
                           int(std::lround(figure.width() * ratio)), int(std::lround(figure.height() * ratio)));
        m_renderer->render(m_rig, QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio))), pixels);
    }
    if (m_decoration) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_decoration(painter);
    }
}

void KavelySceneView::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    observeWindow();
    refreshTimer();
}

void KavelySceneView::hideEvent(QHideEvent* event)
{
    QOpenGLWidget::hideEvent(event);
    refreshTimer();
}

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
    return QOpenGLWidget::eventFilter(watched, event);
}

} // namespace kavel
