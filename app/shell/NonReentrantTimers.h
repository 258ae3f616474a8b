#pragma once

#include "ui/appearance/TimerScheduler.h"

#include <memory>

namespace kavel {

// Timers whose tick never runs from inside its own previous tick (a tick that waits in a dialog
// lets the event loop fire the timer again): such a tick is left out and the next one catches
// up. Window clocks tick on these; a tick runs while a sheet or an alert is in front, so that the
// window's time goes on, and each clock holds back itself what must not happen over a dialog.
class NonReentrantTimers final : public TimerScheduler {
public:
    // `inner` plans the real timers (QTimer when null).
    explicit NonReentrantTimers(TimerScheduler* inner = nullptr);
    ~NonReentrantTimers() override;

    std::unique_ptr<RepeatingTimer> schedule(Date firstFire, double interval, std::function<void()> action) override;

private:
    std::unique_ptr<TimerScheduler> m_own;
    TimerScheduler* m_inner;
};

} // namespace kavel
