#include "ai/model/AIConversationTurn.h"

#include "foundation/core/Json.h"

#include <QJsonArray>

namespace kavel {

QJsonObject AIConversationTurn::toJson() const
{
    QJsonArray ids;
    for (const QString& source : sourceIDs)
        ids.append(source);
    return {{QStringLiteral("id"), json::fromUuid(id)},
            {QStringLiteral("request"), request},
            {QStringLiteral("answer"), answer},
            {QStringLiteral("sourceIDs"), ids},
            {QStringLiteral("changes"), changes}};
}

AIConversationTurn AIConversationTurn::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "turn");
    AIConversationTurn turn;
    turn.id = json::requireUuid(o, QLatin1StringView("id"));
    turn.request = json::requireString(o, QLatin1StringView("request"));
    turn.answer = json::requireString(o, QLatin1StringView("answer"));
    turn.sourceIDs = json::readList<QString>(json::required(o, QLatin1StringView("sourceIDs")),
                                             [](const QJsonValue& v) { return json::asString(v, "sourceID"); },
                                             "sourceIDs");
    turn.changes = json::requireInt32(o, QLatin1StringView("changes"));
    return turn;
}

} // namespace kavel
