#include "ai/model/ReportEditPatch.h"

#include "foundation/core/Json.h"

namespace kavel {

QJsonObject ReportEditPatch::toJson() const
{
    return {{QStringLiteral("section"), section}, {QStringLiteral("old"), old}, {QStringLiteral("new"), replacement}};
}

ReportEditPatch ReportEditPatch::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "edit");
    return {json::requireString(o, QLatin1StringView("section")), json::requireString(o, QLatin1StringView("old")),
            json::requireString(o, QLatin1StringView("new"))};
}

} // namespace kavel
