#pragma once

#include <QObject>

namespace kavel {

// Events of the desktop session after which time-dependent state must be re-planned.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void applicationActivated();
    void timeZoneChanged();
    // The wall clock was set (by hand, by time synchronisation): it jumped.
    void clockChanged();
    void wokeFromSleep();
    void willSleep();
    // The session's screen was locked, or unlocked again.
    void screenLocked();
    void screenUnlocked();
    // Another user's session came to the front (user switching), or ours came back.
    void sessionDeactivated();
    void sessionActivated();
};

} // namespace kavel
