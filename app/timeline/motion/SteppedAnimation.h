#pragma once

#include "calendar/model/DelayedCall.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace kavel {

// An ease-out run of `progress` from 0 to 1 over `duration`, one frame per planned call, so that
// tests step it by hand. Time advances by the planned frame length, not by the wall clock: a
// frame that comes late only slows the run, it never skips the end.
class SteppedAnimation final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds frame{16};

    // `step` receives the eased progress of every frame, the last one exactly 1; `finished`
    // follows it once and may destroy the animation's parent (through deleteLater).
    SteppedAnimation(DelayedCallScheduler scheduler, std::chrono::milliseconds duration,
                     std::function<void(double)> step, std::function<void()> finished, QObject* parent);
    ~SteppedAnimation() override;

    void start();
    // No further frames; the progress stays where it is.
    void stop() { m_next.reset(); }
    bool isRunning() const { return m_next != nullptr; }
    // The ease-out curve at `t` in [0, 1].
    static double easeOut(double t);

private:
    void advance();

    DelayedCallScheduler m_scheduler;
    std::chrono::milliseconds m_duration;
    std::chrono::milliseconds m_elapsed{0};
    std::function<void(double)> m_step;
    std::function<void()> m_finished;
    std::unique_ptr<DelayedCall> m_next;
};

} // namespace kavel
