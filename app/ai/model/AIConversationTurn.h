#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <vector>

namespace kavel {

// One accepted exchange about a report: what the user asked, what the model answered, the
// sources it cited and how many edits it made. Sent back with every later request.
struct AIConversationTurn {
    QUuid id;
    // Exactly as sent, not trimmed.
    QString request;
    QString answer;
    // Distinct, ascending.
    std::vector<QString> sourceIDs;
    int changes = 0;

    // The id as upper-case UUID text.
    QJsonObject toJson() const;
    // Every member required. Throws json::JsonFormatError.
    static AIConversationTurn fromJson(const QJsonValue& value);

    friend bool operator==(const AIConversationTurn&, const AIConversationTurn&) = default;
};

} // namespace kavel
