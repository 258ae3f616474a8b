#pragma once

#include <functional>

namespace kavel {

// Posts and removes the one reminder notification. Answers run later on the GUI thread.
class ReminderDelivering {
public:
    virtual ~ReminderDelivering() = default;
    // Whether notifications may be shown; never fails.
    virtual void requestPermission(std::function<void(bool allowed)> answer) = 0;
    // Posts the reminder notification, replacing the one shown; false when it was refused.
    virtual void deliver(std::function<void(bool delivered)> done) = 0;
    // Removes the reminder notification.
    virtual void clear() = 0;
};

} // namespace kavel
