#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

namespace kavel {

// Whether the desktop asks for less motion, from the desktop portal's settings: GNOME's
// "enable-animations" off, or KDE's animation speed factor at 0. Read asynchronously at start and
// followed through the portal's change signal, so nothing waits for the portal; without a bus, a
// portal or either setting, motion stays on.
class PortalMotionPreference final : public QObject {
    Q_OBJECT
public:
    static inline const QString gnomeNamespace = QStringLiteral("org.gnome.desktop.interface");
    static inline const QString gnomeKey = QStringLiteral("enable-animations");
    static inline const QString kdeNamespace = QStringLiteral("org.kde.kdeglobals.KDE");
    static inline const QString kdeKey = QStringLiteral("AnimationDurationFactor");

    explicit PortalMotionPreference(QDBusConnection bus, QObject* parent = nullptr);

    bool reducesMotion() const { return m_reduce; }

    // What one setting's value says: GNOME's switch is a boolean, KDE's factor a number (its portal
    // hands the configuration's text). None for another setting or a value of another kind.
    static std::optional<bool> reduceFromValue(const QString& settingNamespace, const QString& key,
                                               const QVariant& value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& settingNamespace, const QString& key);
    void take(const QString& settingNamespace, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    bool m_reduce = false;
};

} // namespace kavel
