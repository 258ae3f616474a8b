#pragma once

#include "ui/appearance/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include <optional>

class QDBusPendingCallWatcher;

namespace kavel {

// The desktop's preference from the desktop portal's settings ("org.freedesktop.appearance",
// "color-scheme": 0 no preference, 1 dark, 2 light). Read asynchronously at start and followed
// through the portal's change signal; without a bus or a portal the desktop counts as light.
class PortalColorScheme final : public SystemColorScheme {
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString colorSchemeKey = QStringLiteral("color-scheme");

    explicit PortalColorScheme(QDBusConnection bus, QObject* parent = nullptr);

    bool prefersDark() const override { return m_dark; }

    // The preference a portal value stands for: the number, also inside nested variants (older
    // portals wrap the value twice). Anything else gives none.
    static std::optional<bool> darkFromValue(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void take(const QVariant& value);

    QDBusConnection m_bus;
    bool m_dark = false;
};

} // namespace kavel
