#pragma once

#include "foundation/core/Date.h"

#include <QObject>

namespace kavel {

struct CompanionSession;

// The companion working on a store, as the store's other users reach it: the tray shows its live
// session and offers to open and stop it, and quitting closes that session first. The companion
// implements it; the store keeps only a weak reference, which empties itself when the companion
// goes.
class CompanionLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The running or paused session; none without one.
    virtual const CompanionSession* active() const = 0;
    // The companion's time: its clock at the last heartbeat or action. The live session's length
    // is measured up to it.
    virtual Date now() const = 0;
    // Opens the companion's window, or brings it forward.
    virtual void show() = 0;
    // Ends the live session and leaves it to be checked.
    virtual void stopActive() = 0;
    // Closes the live session now, flagged for checking.
    virtual void suspend() = 0;

Q_SIGNALS:
    // `now` moved on; the live session itself lives in the store's journal, whose changes the
    // store announces.
    void nowChanged();
};

} // namespace kavel
