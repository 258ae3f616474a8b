/*
 * Wraps another scheduler so that a tick arriving while its action is still running returns at
 * once instead of nesting.
 */
#include "shell/NonReentrantTimers.h"

namespace kavel {

NonReentrantTimers::NonReentrantTimers(TimerScheduler* inner) : m_inner(inner)
{
    if (!m_inner) {
        m_own = std::make_unique<QtTimerScheduler>();
        m_inner = m_own.get();
    }
}

NonReentrantTimers::~NonReentrantTimers() = default;

std::unique_ptr<RepeatingTimer> NonReentrantTimers::schedule(Date firstFire, double interval,
                                                             std::function<void()> action)
{
    // One flag for each scheduled timer, shared by all copies of the closure; a busy timer does
    // not hold back the others.
    auto running = std::make_shared<bool>(false);
    return m_inner->schedule(firstFire, interval, [running, action = std::move(action)] {
        if (*running)
            return;
        *running = true;
        action();
        *running = false;
    });
}

} // namespace kavel
