#pragma once

#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace kavel {

// Which boundary of an event gives an entry's time: the entry after an event starts at the
// event's end; the entry until an event ends at the event's start.
enum class AIEntryTimeReferenceEdge { start, end };
inline constexpr std::array<AIEntryTimeReferenceEdge, 2> allAIEntryTimeReferenceEdges{
    AIEntryTimeReferenceEdge::start, AIEntryTimeReferenceEdge::end};
QString toText(AIEntryTimeReferenceEdge edge);
// Exactly "start" or "end".
std::optional<AIEntryTimeReferenceEdge> aiEntryTimeReferenceEdgeFromText(QStringView text);

// A start or end the user gave as the boundary of a named event, until it is resolved to one
// of the day's time anchors (`chosenID`).
struct AIEntryTimeReference {
    using Edge = AIEntryTimeReferenceEdge;

    // The event's name as the user wrote it, without the relation word.
    QString event;
    Edge edge = Edge::start;
    // The anchor title the model said the event matches.
    std::optional<QString> matchedEvent;
    // The whole phrase, relation word included.
    std::optional<QString> sourcePhrase;
    std::optional<QUuid> chosenID;

    // Reads "event" and "edge" (required) and "matchedEvent" (null is absent); every other
    // member, "chosenID" included, is ignored. Throws json::JsonFormatError.
    static AIEntryTimeReference fromJson(const QJsonValue& value);

    friend bool operator==(const AIEntryTimeReference&, const AIEntryTimeReference&) = default;
};

} // namespace kavel
