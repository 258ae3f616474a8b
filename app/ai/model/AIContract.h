#pragma once

#include "ai/model/AIValidationError.h"
#include "foundation/core/Json.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>

namespace kavel {

// How structured model inputs become JSON text and a model's answer text becomes a typed answer.
// Stateless; a failed decode changes nothing.
namespace AIContract {

// Keys sorted at every level, "/" and non-ASCII characters written as themselves; compact has no
// white space between tokens, otherwise indented.
QString json(const QJsonValue& value, bool compact);

// The answer's JSON value: at most 200,000 UTF-8 bytes, trimmed, one ```json or ``` fence around
// it removed. Throws AIValidationError with the format message for anything that is not one JSON
// value.
QJsonValue answerValue(QStringView answer);

// The format message in the current interface language.
AIValidationError formatError();

// The answer read as T (T::fromJson). Every failure, a missing or mistyped member included, is
// the same AIValidationError with the format message.
template <typename T>
T decode(QStringView answer)
{
    const QJsonValue value = answerValue(answer);
    try {
        return T::fromJson(value);
    } catch (const json::JsonFormatError&) {
        throw formatError();
    }
}

} // namespace AIContract

} // namespace kavel
