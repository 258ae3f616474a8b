#pragma once

#include "foundation/core/Date.h"

#include <functional>
#include <memory>

namespace kavel {

// A planned repeating timer; destroying the handle stops it.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    // When the timer fires next.
    virtual Date nextFireDate() const = 0;
};

// Plans repeating timers on the wall clock. Injected so that tests can fire timers by hand.
class TimerScheduler {
public:
    virtual ~TimerScheduler() = default;
    // Runs `action` at `firstFire` and then every `interval` seconds after it.
    virtual std::unique_ptr<RepeatingTimer> schedule(Date firstFire, double interval, std::function<void()> action) = 0;

    // The next fire of a timer that began at `firstFire`: the first of firstFire + k x interval
    // (k >= 0) that lies after `now`. Fires missed while the process slept are skipped, and the
    // rhythm never drifts from the planned one.
    static Date nextFire(Date firstFire, double interval, Date now);
};

// The wall clock as Date.
Date systemNow();

// QTimer-based timers on the GUI thread. They keep firing inside modal loops and open menus.
class QtTimerScheduler final : public TimerScheduler {
public:
    explicit QtTimerScheduler(std::function<Date()> wallClock = systemNow);
    std::unique_ptr<RepeatingTimer> schedule(Date firstFire, double interval, std::function<void()> action) override;

private:
    std::function<Date()> m_wallClock;
};

} // namespace kavel
