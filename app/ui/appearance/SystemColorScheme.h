#pragma once

#include <QObject>

namespace kavel {

// The desktop's light or dark preference.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True only when the desktop asks for dark; no preference counts as light.
    virtual bool prefersDark() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace kavel
