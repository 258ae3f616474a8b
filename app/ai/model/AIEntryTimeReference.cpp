#include "ai/model/AIEntryTimeReference.h"

#include "foundation/core/Json.h"

namespace kavel {

QString toText(AIEntryTimeReferenceEdge edge)
{
    switch (edge) {
    case AIEntryTimeReferenceEdge::start: return QStringLiteral("start");
    case AIEntryTimeReferenceEdge::end: return QStringLiteral("end");
    }
    return {};
}

std::optional<AIEntryTimeReferenceEdge> aiEntryTimeReferenceEdgeFromText(QStringView text)
{
    for (const AIEntryTimeReferenceEdge edge : allAIEntryTimeReferenceEdges) {
        if (text == toText(edge))
            return edge;
    }
    return std::nullopt;
}

AIEntryTimeReference AIEntryTimeReference::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "time reference");
    AIEntryTimeReference reference;
    reference.event = json::requireString(o, QLatin1StringView("event"));
    reference.edge = json::requireEnum(o, QLatin1StringView("edge"), aiEntryTimeReferenceEdgeFromText);
    reference.matchedEvent = json::optionalString(o, QLatin1StringView("matchedEvent"));
    return reference;
}

} // namespace kavel
