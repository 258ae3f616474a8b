/*
 * Converts a style to JSON and back; both directions go through the token texts, so renaming a
 * token would make stored colours unreadable.
 */
#include "domain/references/ReferenceStyle.h"

#include "foundation/core/Json.h"

namespace kavel {

QJsonObject ReferenceStyle::toJson() const
{
    QJsonObject o;
    if (color)
        o.insert(QStringLiteral("color"), toText(*color));
    return o;
}

ReferenceStyle ReferenceStyle::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "ReferenceStyle");
    return {json::optionalEnum(o, QLatin1StringView("color"), referenceColorTokenFromText)};
}

} // namespace kavel
