#pragma once

#include <QObject>

namespace kavel {

// The user-initiated update check as the privacy notice and the settings' updates section offer
// it: whether one can start now, and starting it.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool canCheckForUpdates() const = 0;
    // Does nothing while no check can start.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
};

} // namespace kavel
