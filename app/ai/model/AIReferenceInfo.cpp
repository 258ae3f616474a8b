/*
 * Turns a worklog reference into the id, markup token and role offered to a model, and carries
 * these three strings to and from JSON.
 */
#include "ai/model/AIReferenceInfo.h"

#include "domain/references/ReferenceKind.h"
#include "foundation/core/Json.h"

namespace kavel {

AIReferenceInfo AIReferenceInfo::make(const WorklogReference& reference, const std::set<QString>& projectIDs)
{
    AIReferenceInfo info;
    info.id = reference.id();
    QString name = WorklogReference::clean(reference.name);
    // Backslashes have to be doubled before brackets are escaped. The name a]b becomes a\]b; in
    // the reverse order it would become a\\]b, where the bracket is no longer escaped.
    name.replace(u'\\', QStringLiteral("\\\\"));
    name.replace(u']', QStringLiteral("\\]"));
    info.token = toText(reference.kind) + u'[' + name + u']';
    if (reference.kind == ReferenceKind::person)
        info.role = QStringLiteral("person");
    else
        info.role = projectIDs.contains(info.id) ? QStringLiteral("project") : QStringLiteral("tag");
    return info;
}

QJsonObject AIReferenceInfo::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("token"), token}, {QStringLiteral("role"), role}};
}

AIReferenceInfo AIReferenceInfo::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "reference");
    // Values follow the member order; all three are strings, so a swap would compile unnoticed.
    return {json::requireString(o, QLatin1StringView("id")), json::requireString(o, QLatin1StringView("token")),
            json::requireString(o, QLatin1StringView("role"))};
}

} // namespace kavel
