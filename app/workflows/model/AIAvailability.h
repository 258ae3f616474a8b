#pragma once

#include <QObject>
#include <QString>

namespace kavel {

// What the views that open an AI feature read of the AI controller: whether the features can
// open, whether one is working, and the one-line reason shown as the opening button's tooltip.
// Emits `changed` on any change.
class AIAvailability : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool canOpenFeatures() const = 0;
    virtual bool busy() const = 0;
    virtual QString availabilityHint() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kavel
