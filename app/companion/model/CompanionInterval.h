#pragma once

#include "foundation/core/Date.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace kavel {

// One recorded stretch of work or pause of a companion session; open while it has no end.
struct CompanionInterval {
    QUuid id;
    Date start;
    std::optional<Date> end;
    bool isPause = false;

    bool isOpen() const { return !end.has_value(); }

    // "end" is left out while the interval is open.
    QJsonObject toJson() const;
    // "id", "start" and "isPause" are required; a missing or null "end" reads as open.
    // Throws json::JsonFormatError.
    static CompanionInterval fromJson(const QJsonValue& value);

    friend bool operator==(const CompanionInterval&, const CompanionInterval&) = default;
};

} // namespace kavel
