#include "ai/model/AIRevisionAnswer.h"

#include "foundation/core/Json.h"

namespace kavel {

AIRevisionAnswer AIRevisionAnswer::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "answer");
    AIRevisionAnswer reply;
    reply.answer = json::requireString(o, QLatin1StringView("answer"));
    reply.edits = json::readList<ReportEditPatch>(json::required(o, QLatin1StringView("edits")), ReportEditPatch::fromJson,
                                                  "edits");
    reply.sourceIDs = json::readList<QString>(json::required(o, QLatin1StringView("sourceIDs")),
                                              [](const QJsonValue& v) { return json::asString(v, "sourceID"); },
                                              "sourceIDs");
    return reply;
}

} // namespace kavel
