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
};

} // namespace kavel
