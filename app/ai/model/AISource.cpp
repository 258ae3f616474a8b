#include "ai/model/AISource.h"

#include "foundation/core/Json.h"

#include <QJsonArray>

namespace kavel {

QJsonObject AISource::toJson() const
{
    QJsonArray referenceList;
    for (const QString& reference : references)
        referenceList.append(reference);
    QJsonObject o{{QStringLiteral("id"), id},       {QStringLiteral("date"), date},
                  {QStringLiteral("start"), start}, {QStringLiteral("end"), end},
                  {QStringLiteral("status"), status}, {QStringLiteral("title"), title},
                  {QStringLiteral("references"), referenceList}};
    if (note)
        o.insert(QStringLiteral("note"), *note);
    return o;
}

AISource AISource::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "source");
    AISource source;
    source.id = json::requireString(o, QLatin1StringView("id"));
    source.date = json::requireString(o, QLatin1StringView("date"));
    source.start = json::requireString(o, QLatin1StringView("start"));
    source.end = json::requireString(o, QLatin1StringView("end"));
    source.status = json::requireString(o, QLatin1StringView("status"));
    source.title = json::requireString(o, QLatin1StringView("title"));
    source.note = json::optionalString(o, QLatin1StringView("note"));
    source.references = json::readList<QString>(json::required(o, QLatin1StringView("references")),
                                                [](const QJsonValue& v) { return json::asString(v, "reference"); },
                                                "references");
    return source;
}

} // namespace kavel
