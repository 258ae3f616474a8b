/*
 * Plays an eased run as a chain of single planned calls. Starting reports 0 and plans the first
 * frame; each frame adds to the elapsed time, reports its eased share and plans the next, until
 * the duration is reached and 1 is reported. The handle of the planned call doubles as the running
 * state.
 */
#include "timeline/motion/SteppedAnimation.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>

namespace kavel {

SteppedAnimation::SteppedAnimation(DelayedCallScheduler scheduler, std::chrono::milliseconds duration,
                                   std::function<void(double)> step, std::function<void()> finished,
                                   QObject* parent)
    : QObject(parent), m_scheduler(scheduler ? std::move(scheduler) : DelayedCallScheduler(scheduleOnQtTimer)),
      m_duration(duration), m_step(std::move(step)), m_finished(std::move(finished))
{
}

SteppedAnimation::~SteppedAnimation() = default;

double SteppedAnimation::easeOut(double t)
{
    // The usual ease-out: a cubic Bézier through (0, 0), (0.58, 1) to (1, 1).
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

void SteppedAnimation::start()
{
    m_elapsed = std::chrono::milliseconds{0};
    m_step(0);
    if (m_duration <= std::chrono::milliseconds{0}) {
        m_step(1);
        if (m_finished)
            m_finished();
        return;
    }
    m_next = m_scheduler(frame, [this] { advance(); });
}

void SteppedAnimation::advance()
{
    m_elapsed += frame;
    if (m_elapsed < m_duration) {
        m_step(easeOut(double(m_elapsed.count()) / double(m_duration.count())));
        // The last wait is cut to what remains: 40 ms are planned as 16, 16 and 8, after which the
        // counter stands at 48 and the run ends.
        m_next = m_scheduler(std::min(frame, m_duration - m_elapsed), [this] { advance(); });
        return;
    }
    // Cleared before the callbacks, so they see the run as ended and a restart from `finished`
    // keeps its new handle.
    m_next.reset();
    m_step(1);
    if (m_finished)
        m_finished();
}

} // namespace kavel
