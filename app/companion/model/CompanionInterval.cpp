/*
 * Writes a recorded stretch to JSON and reads it back, using the same four keys both ways.
 */
#include "companion/model/CompanionInterval.h"

#include "foundation/core/Json.h"

namespace kavel {

QJsonObject CompanionInterval::toJson() const
{
    // `isPause` is written even when false, because fromJson() requires it.
    QJsonObject o{
        {QStringLiteral("id"), json::fromUuid(id)},
        {QStringLiteral("start"), json::fromDate(start)},
        {QStringLiteral("isPause"), isPause},
    };
    if (end)
        o.insert(QStringLiteral("end"), json::fromDate(*end));
    return o;
}

CompanionInterval CompanionInterval::fromJson(const QJsonValue& value)
{
    using namespace json;
    const QJsonObject o = asObject(value, "CompanionInterval");
    CompanionInterval i;
    // A bad field throws, so no half-filled interval is returned. Whether the end follows the
    // start is not checked here.
    i.id = requireUuid(o, QLatin1StringView("id"));
    i.start = requireDate(o, QLatin1StringView("start"));
    i.end = optionalDate(o, QLatin1StringView("end"));
    i.isPause = requireBool(o, QLatin1StringView("isPause"));
    return i;
}

} // namespace kavel
