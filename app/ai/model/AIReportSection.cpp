/*
 * Writes a report section as a JSON object with two string members and reads it back, leaving the
 * meaning of the id unchecked.
 */
#include "ai/model/AIReportSection.h"

#include "foundation/core/Json.h"

namespace kavel {

QJsonObject AIReportSection::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
}

AIReportSection AIReportSection::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "section");
    return {json::requireString(o, QLatin1StringView("id")), json::requireString(o, QLatin1StringView("text"))};
}

} // namespace kavel
