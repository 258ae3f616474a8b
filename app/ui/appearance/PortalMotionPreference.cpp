#include "ui/appearance/PortalMotionPreference.h"

#include "ui/appearance/PortalColorScheme.h"
#include "ui/appearance/PortalValue.h"

#include <QDBusPendingCallWatcher>

namespace kavel {

PortalMotionPreference::PortalMotionPreference(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(PortalColorScheme::service, PortalColorScheme::path, PortalColorScheme::interface,
                  QStringLiteral("SettingChanged"), this, SLOT(onSettingChanged(QDBusMessage)));
    // A desktop has one of the two; the other read finds nothing.
    read(gnomeNamespace, gnomeKey);
    read(kdeNamespace, kdeKey);
}

void PortalMotionPreference::read(const QString& settingNamespace, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(PortalColorScheme::service, PortalColorScheme::path,
                                                       PortalColorScheme::interface, QStringLiteral("Read"));
    call << settingNamespace << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, settingNamespace, key](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    take(settingNamespace, key, reply.arguments().constFirst());
            });
}

std::optional<bool> PortalMotionPreference::reduceFromValue(const QString& settingNamespace, const QString& key,
                                                            const QVariant& value)
{
    const std::optional<QVariant> v = unwrapPortalValue(value);
    if (!v)
        return std::nullopt;
    if (settingNamespace == gnomeNamespace && key == gnomeKey) {
        if (v->metaType().id() != QMetaType::Bool)
            return std::nullopt;
        return !v->toBool();
    }
    if (settingNamespace == kdeNamespace && key == kdeKey) {
        const int id = v->metaType().id();
        if (id != QMetaType::Double && id != QMetaType::Int && id != QMetaType::UInt && id != QMetaType::QString)
            return std::nullopt;
        bool ok = false;
        const double factor = id == QMetaType::QString ? v->toString().trimmed().toDouble(&ok) : v->toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return factor <= 0.0;
    }
    return std::nullopt;
}

void PortalMotionPreference::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList args = message.arguments();
    if (args.size() == 3)
        take(args.at(0).toString(), args.at(1).toString(), args.at(2));
}

void PortalMotionPreference::take(const QString& settingNamespace, const QString& key, const QVariant& value)
{
    const std::optional<bool> reduce = reduceFromValue(settingNamespace, key, value);
    if (!reduce || *reduce == m_reduce)
        return;
    m_reduce = *reduce;
    Q_EMIT changed();
}

} // namespace kavel
