#pragma once

#include "companion/model/CompanionCue.h"
#include "companion/model/KavelyClip.h"
#include "companion/model/KavelyMotionDirector.h"
#include "companion/model/KavelyPose.h"
#include "companion/model/KavelyRig.h"

#include <QOpenGLWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWindow;

namespace kavel {

class KavelyRenderer;

// Kavely in 3-D, animated: sixty times a second it samples the clip playing, fades over from
// where the last clip left the figure and draws the rig. The frame timer runs only while the
// figure is moving and its window is shown and exposed; the clip's clock stands still meanwhile.
// Draws on a transparent background and lets every click through.
class KavelySceneView final : public QOpenGLWidget {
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
    // (the offscreen platform and many headless setups have none). Asked once.
    static bool openGLAvailable();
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

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canBeSeen() const;
    void refreshTimer();
    void observeWindow();
    void startFade(double now);
    void display(const KavelyPose& pose);
    void releaseRenderer();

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

    std::unique_ptr<KavelyRenderer> m_renderer;
    std::function<void(QPainter&)> m_decoration;
    int m_figureMargin = 0;
};

} // namespace kavel
