#pragma once

#include "ui/appearance/AppearanceLook.h"

#include <QObject>

#include <optional>

namespace kavel {

// The application object as the appearance sees it: a look the application may be held to, its
// windows, and the look in force. Without a forced look the application follows the system.
class ApplicationAppearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The look the application is held to; none while it follows the system.
    virtual std::optional<AppearanceLook> forcedLook() const = 0;
    virtual void setForcedLook(std::optional<AppearanceLook> look) = 0;
    // Drops every window's own look so that each one follows the application again.
    virtual void resetWindowLooks() = 0;
    // The look in force: the forced one, else the system's.
    virtual bool effectiveLookIsDark() const = 0;

Q_SIGNALS:
    // The look in force changed, whatever the cause (a forced look, the system's setting).
    void effectiveLookChanged();
};

} // namespace kavel
