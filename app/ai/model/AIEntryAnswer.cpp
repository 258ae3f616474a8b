#include "ai/model/AIEntryAnswer.h"

#include "foundation/core/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kavel {

namespace {

std::optional<QString> stringOrNull(const QJsonValue& value, const char* what)
{
    if (value.isNull())
        return std::nullopt;
    return json::asString(value, what);
}

std::optional<AIEntryTimeReference> optionalReference(const QJsonObject& o, QLatin1StringView key)
{
    const std::optional<QJsonValue> value = json::optional(o, key);
    return value ? std::optional(AIEntryTimeReference::fromJson(*value)) : std::nullopt;
}

std::vector<AIEntryAnswer::Row> rows(const QJsonValue& value)
{
    std::vector<AIEntryAnswer::Row> out;
    for (const QJsonValue& row : json::asArray(value, "entries"))
        out.push_back(AIEntryAnswer::Row::fromJson(row));
    return out;
}

} // namespace

AIEntryAnswer::Row AIEntryAnswer::Row::fromJson(const QJsonValue& value)
{
    Row row;
    if (value.isArray()) {
        const QJsonArray columns = value.toArray();
        if (columns.size() != 6)
            json::fail(QStringLiteral("An entry needs exactly six columns."));
        row.date = json::asString(columns[0], "date");
        row.title = json::asString(columns[1], "title");
        row.note = json::asString(columns[2], "note");
        row.startPhrase = stringOrNull(columns[3], "startPhrase");
        row.endPhrase = stringOrNull(columns[4], "endPhrase");
        row.durationPhrase = stringOrNull(columns[5], "durationPhrase");
        return row;
    }
    const QJsonObject o = json::asObject(value, "entry");
    row.date = json::requireString(o, QLatin1StringView("date"));
    row.title = json::requireString(o, QLatin1StringView("title"));
    row.note = json::requireString(o, QLatin1StringView("note"));
    row.start = json::optionalString(o, QLatin1StringView("start"));
    row.end = json::optionalString(o, QLatin1StringView("end"));
    row.startReference = optionalReference(o, QLatin1StringView("startReference"));
    row.endReference = optionalReference(o, QLatin1StringView("endReference"));
    row.startText = json::optionalString(o, QLatin1StringView("startText"));
    row.endText = json::optionalString(o, QLatin1StringView("endText"));
    row.startPhrase = json::optionalString(o, QLatin1StringView("startPhrase"));
    row.endPhrase = json::optionalString(o, QLatin1StringView("endPhrase"));
    row.startMatchedEvent = json::optionalString(o, QLatin1StringView("startMatchedEvent"));
    row.endMatchedEvent = json::optionalString(o, QLatin1StringView("endMatchedEvent"));
    row.durationPhrase = json::optionalString(o, QLatin1StringView("durationPhrase"));
    return row;
}

AIEntryAnswer AIEntryAnswer::fromJson(const QJsonValue& value)
{
    AIEntryAnswer answer;
    // An object is read as the object form only; a bare list is tried only for anything else.
    if (!value.isObject()) {
        answer.entries = rows(value);
        return answer;
    }
    const QJsonObject o = value.toObject();
    answer.entries = rows(json::required(o, QLatin1StringView("entries")));
    if (const std::optional<QJsonValue> references = json::optional(o, QLatin1StringView("projectReferences"))) {
        for (const QJsonValue& reference : json::asArray(*references, "projectReferences"))
            answer.projectReferences.push_back(json::asString(reference, "projectReferences"));
    }
    return answer;
}

} // namespace kavel
