#pragma once

#include "companion/model/CompanionCue.h"
#include "companion/model/KavelyClip.h"
#include "companion/model/KavelyMotionDirector.h"
#include "companion/model/KavelyPose.h"
#include "companion/model/KavelyRig.h"

#include <QImage>
#include <QPointer>
#include <QSurfaceFormat>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWindow;

namespace kavel {

class KavelyFigureDrawing;

// Kavely in 3-D, animated: sixty times a second it samples the clip playing, fades over from
// where the last clip left the figure and draws the rig. The frame timer runs only while the
// figure is moving and its window is shown and exposed; the clip's clock stands still meanwhile.
// Draws on a transparent background and lets every click through.
//
// The rig is drawn through a context of the view's own into a framebuffer off screen and read
// back into an image that the widget paints like any other (KavelyFigureDrawing, from the
// program's module). The window stays a plain raster window: no second pass through OpenGL
// composes it, and a software rasteriser only draws the figure.
class KavelySceneView final : public QWidget {
    Q_OBJECT
public:
    using Uptime = std::function<double()>;

    static constexpr double frameInterval = 1.0 / 60;
    static constexpr double crossFade = 0.65;

    // Without `uptime` the system's monotonic clock; without `random` the shared generator.
    explicit KavelySceneView(Uptime uptime = {}, KavelyMotionDirector::RandomSource random = {},
                             QWidget* parent = nullptr);
    ~KavelySceneView() override;

    // Whether this process can draw the figure: an OpenGL 3.3 core context can be made current
    // (the offscreen platform and many headless setups have none) and the figure's module opens.
    // Asked once.
    static bool openGLAvailable();
    // The name the OpenGL driver gives its renderer; empty without OpenGL.
    static QString openGLRenderer();
    // The surface the figure draws on: 3.3 core, an alpha channel, depth; multisampled only on
    // hardware (software rasterisers pay about ten times a frame for it).
    static QSurfaceFormat surfaceFormat();

    void configure(CompanionCue cue, bool moving, double audio, std::optional<KavelyClip> preview);

    // The painting that lies over the figure (a badge), in the view's logical coordinates.
    void setDecoration(std::function<void(QPainter&)> decoration);
    // Space left free around the figure, in logical pixels.
    void setFigureMargin(int margin);

    // One frame: what the timer runs.
    void frameTick();

    const KavelyClip& clip() const { return m_clip; }
    const KavelyPose& pose() const { return m_pose; }
    const KavelyRig& rig() const { return m_rig; }
    bool ticking() const;
    // Whether the GL resources are in place (false when the context could not be made).
    bool rendererReady() const;
    // The figure as the widget shows it, its decoration included, in device pixels with
    // premultiplied alpha; drawn first when the pose has changed since the last picture.
    QImage grabFramebuffer();

Q_SIGNALS:
    // A new picture of the figure has been painted.
    void frameSwapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canBeSeen() const;
    void refreshTimer();
    void observeWindow();
    void startFade(double now);
    void display(const KavelyPose& pose);
    QSize pixelSize() const;
    bool prepareRenderer();
    bool renderFrame();

    Uptime m_uptime;
    KavelyRig m_rig;
    QTimer* m_timer = nullptr;
    QPointer<QWidget> m_observedWidget;
    QPointer<QWindow> m_observedWindow;
    KavelyMotionDirector m_director;
    KavelyClip m_clip;
    double m_began = 0;
    double m_previousTime = 0;
    CompanionCue m_cue = CompanionCue::welcome;
    bool m_moving = true;
    double m_audio = 0;
    std::optional<KavelyClip> m_preview;
    KavelyPose m_pose;
    KavelyPose m_transitionFrom;
    double m_transitionStarted = 0;

    std::unique_ptr<KavelyFigureDrawing> m_drawing;
    // The last picture read back, and whether it shows the current pose at the current size.
    QImage m_frame;
    bool m_frameCurrent = false;
    std::function<void(QPainter&)> m_decoration;
    int m_figureMargin = 0;
};

} // namespace kavel
