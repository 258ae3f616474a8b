#include "ui/appearance/PortalColorScheme.h"

#include "ui/appearance/PortalValue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace kavel {

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject* parent)
    : SystemColorScheme(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The whole message: its last argument is a variant of any type, which a typed slot cannot
    // take.
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // No portal, or one without the setting: stay light.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            take(reply.arguments().constFirst());
    });
}

std::optional<bool> PortalColorScheme::darkFromValue(const QVariant& value)
{
    const std::optional<QVariant> v = unwrapPortalValue(value);
    if (!v)
        return std::nullopt;
    bool ok = false;
    const uint scheme = v->toUInt(&ok);
    const int id = v->metaType().id();
    const bool integral = id == QMetaType::UInt || id == QMetaType::Int || id == QMetaType::UChar
        || id == QMetaType::UShort || id == QMetaType::Short || id == QMetaType::ULongLong
        || id == QMetaType::LongLong;
    if (!ok || !integral)
        return std::nullopt;
    return scheme == 1;
}

void PortalColorScheme::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() == 3 && args.at(0).toString() == appearanceNamespace && args.at(1).toString() == colorSchemeKey)
        take(args.at(2));
}

void PortalColorScheme::take(const QVariant& value)
{
    const std::optional<bool> dark = darkFromValue(value);
    if (!dark || *dark == m_dark)
        return;
    m_dark = *dark;
    Q_EMIT changed();
}

} // namespace kavel
