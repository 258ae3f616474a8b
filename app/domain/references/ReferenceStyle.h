#pragma once

#include "domain/references/ReferenceColorToken.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace kavel {

// How a project is shown; stored per coloured project, keyed by the project's identity key.
struct ReferenceStyle {
    std::optional<ReferenceColorToken> color;

    // {"color": "<token>"}, or {} without a colour.
    QJsonObject toJson() const;
    // A missing or null "color" is no colour; any other text than a token fails.
    static ReferenceStyle fromJson(const QJsonValue& value); // throws json::JsonFormatError

    friend bool operator==(const ReferenceStyle&, const ReferenceStyle&) = default;
};

} // namespace kavel
