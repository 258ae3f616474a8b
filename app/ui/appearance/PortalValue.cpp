#include "ui/appearance/PortalValue.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace kavel {

std::optional<QVariant> unwrapPortalValue(const QVariant& value)
{
    QVariant v = value;
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = qvariant_cast<QDBusVariant>(v).variant();
    if (v.metaType() == QMetaType::fromType<QDBusVariant>() || v.metaType() == QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    return v;
}

} // namespace kavel
