#pragma once

#include <QObject>
#include <QString>

namespace kavel {

// What the header reads of the AI controller: whether the AI entry can open, whether it is
// working, and the one-line reason shown as the button's tooltip. Emits `changed` on any change.
class AIEntryAvailability : public QObject {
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
