#pragma once

namespace kavel {

// What the reminder banner asks of the application's reminder service. Only the main window
// has one; in other windows the banner's buttons do nothing.
class ReminderActions {
public:
    virtual ~ReminderActions() = default;
    virtual void open() = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Both without a time: the service's own clock applies.
    virtual void snooze() = 0;
    virtual void pauseToday() = 0;
};

} // namespace kavel
