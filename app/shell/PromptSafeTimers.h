#pragma once

#include "ui/appearance/TimerScheduler.h"

#include <functional>
#include <memory>

namespace kavel {

// Timers whose ticks never run from inside a modal prompt or inside their own previous tick:
// such a tick is left out and the next one catches up. Window clocks tick on these, so that a
// day change never asks about a draft over another dialog.
class PromptSafeTimers final : public TimerScheduler {
public:
    // `inner` plans the real timers (QTimer when null); `promptOpen` says whether a modal dialog
    // is up (the application's active modal widget when empty).
    explicit PromptSafeTimers(TimerScheduler* inner = nullptr, std::function<bool()> promptOpen = {});
    ~PromptSafeTimers() override;

    std::unique_ptr<RepeatingTimer> schedule(Date firstFire, double interval, std::function<void()> action) override;

private:
    std::unique_ptr<TimerScheduler> m_own;
    TimerScheduler* m_inner;
    std::function<bool()> m_promptOpen;
};

} // namespace kavel
