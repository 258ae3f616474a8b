#pragma once

#include "foundation/core/UuidText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One usage event as sent and as queued: identifiers, the event's name, the program's version
// and build, and seconds of active use. Nothing of the work log.
struct AppTelemetryEvent {
    std::int64_t schema = 1;
    QUuid eventID;
    QUuid installationID;
    QUuid sessionID;
    QString event; // "install", "launch" or "usage"
    QString version;
    QString build;
    std::int64_t activeSeconds = 0; // 0...900

    QJsonObject toJson() const;
    // All eight members with their types, or none; other members are ignored.
    static std::optional<AppTelemetryEvent> fromJson(const QJsonObject& object);
    QByteArray encoded() const;

    static QByteArray encodeQueue(const std::vector<AppTelemetryEvent>& queue);
    static std::optional<std::vector<AppTelemetryEvent>> decodeQueue(const QByteArray& data);

    friend bool operator==(const AppTelemetryEvent&, const AppTelemetryEvent&) = default;
};

} // namespace kavel
