#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kavel {

// A call planned for later on the GUI thread. Destroying the handle cancels the call; it may
// be destroyed from inside the call itself.
class DelayedCall {
public:
    virtual ~DelayedCall() = default;
};

// Plans `action` after `delay`. Injected wherever a service waits, so that tests fire the call
// by hand instead of sleeping.
using DelayedCallScheduler =
    std::function<std::unique_ptr<DelayedCall>(std::chrono::milliseconds delay, std::function<void()> action)>;

// The QTimer-based scheduler of the running application.
std::unique_ptr<DelayedCall> scheduleOnQtTimer(std::chrono::milliseconds delay, std::function<void()> action);

} // namespace kavel
