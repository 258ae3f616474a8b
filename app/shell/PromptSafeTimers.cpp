/*
 * Wraps another scheduler and drops a tick when its own action is still running or a modal prompt
 * is open. Dropped ticks are not queued; the action runs again at the first later tick that finds
 * neither.
 */
#include "shell/PromptSafeTimers.h"

#include <QApplication>

namespace kavel {

PromptSafeTimers::PromptSafeTimers(TimerScheduler* inner, std::function<bool()> promptOpen)
    : m_inner(inner)
    , m_promptOpen(promptOpen ? std::move(promptOpen)
                              : std::function<bool()>([] { return QApplication::activeModalWidget() != nullptr; }))
{
    if (!m_inner) {
        m_own = std::make_unique<QtTimerScheduler>();
        m_inner = m_own.get();
    }
}

PromptSafeTimers::~PromptSafeTimers() = default;

std::unique_ptr<RepeatingTimer> PromptSafeTimers::schedule(Date firstFire, double interval,
                                                           std::function<void()> action)
{
    auto running = std::make_shared<bool>(false);
    // The prompt test is copied into the closure, so a tick uses nothing of this object.
    return m_inner->schedule(firstFire, interval,
                             [running, promptOpen = m_promptOpen, action = std::move(action)] {
                                 // Asked anew at each tick, before the action starts; a prompt
                                 // that the action itself opens is covered by the flag.
                                 if (*running || promptOpen())
                                     return;
                                 *running = true;
                                 action();
                                 *running = false;
                             });
}

} // namespace kavel
