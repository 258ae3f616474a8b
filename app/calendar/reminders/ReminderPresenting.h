#pragma once

#include "domain/features/ReminderDecision.h"

#include <functional>

namespace kavel {

// Shows and hides the desktop card of a reminder.
class ReminderPresenting {
public:
    virtual ~ReminderPresenting() = default;
    virtual void show(const ReminderDecision& decision, std::function<void()> open, std::function<void()> snooze,
                      std::function<void()> pause) = 0;
    // Takes the card off the screen; a later show may bring it back.
    virtual void hide() = 0;
};

} // namespace kavel
