#pragma once

#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kavel {

// Which requests a prompt template serves: four report kinds, the entry assistant and the
// report conversation.
enum class AIPromptTemplateKind { daily, weekly, client, standup, entries, revision };

inline constexpr std::array<AIPromptTemplateKind, 6> allAIPromptTemplateKinds{
    AIPromptTemplateKind::daily,   AIPromptTemplateKind::weekly,  AIPromptTemplateKind::client,
    AIPromptTemplateKind::standup, AIPromptTemplateKind::entries, AIPromptTemplateKind::revision};

QString toText(AIPromptTemplateKind kind);
// Exact, case-sensitive match of one of the six texts.
std::optional<AIPromptTemplateKind> aiPromptTemplateKindFromText(QStringView text);

// The instruction text that opens the system prompt of an AI request. A built-in's id is
// "builtin." and its kind's text; a stored template with that id replaces the built-in.
struct AIPromptTemplate {
    using Kind = AIPromptTemplateKind;

    QString id;
    QString name;
    Kind kind = Kind::daily;
    QString prompt;

    // The six built-ins in kind order, rendered afresh in the current interface language; every
    // prompt ends with a line naming the output language.
    static std::vector<AIPromptTemplate> defaults();
    static QString builtinID(Kind kind) { return QStringLiteral("builtin.") + toText(kind); }

    // An id of 1 to 100 characters (not trimmed); a name and a prompt that are not blank and have
    // at most 120 and 12,000 characters as stored. Characters are user-perceived characters.
    bool isValid() const;

    QJsonObject toJson() const;
    // All four keys are required. Throws json::JsonFormatError.
    static AIPromptTemplate fromJson(const QJsonValue& value);

    friend bool operator==(const AIPromptTemplate&, const AIPromptTemplate&) = default;
};

} // namespace kavel
