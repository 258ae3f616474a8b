#include "distribution/AppTelemetryEvent.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kavel {

namespace {

std::optional<QUuid> uuidMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return parseUuid(value.toString());
}

std::optional<std::int64_t> integerMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble() || value.toDouble() != double(value.toInteger()))
        return std::nullopt;
    return value.toInteger();
}

} // namespace

QJsonObject AppTelemetryEvent::toJson() const
{
    return QJsonObject{
        {QStringLiteral("schema"), qint64(schema)},
        {QStringLiteral("event_id"), uuidText(eventID)},
        {QStringLiteral("installation_id"), uuidText(installationID)},
        {QStringLiteral("session_id"), uuidText(sessionID)},
        {QStringLiteral("event"), event},
        {QStringLiteral("version"), version},
        {QStringLiteral("build"), build},
        {QStringLiteral("active_seconds"), qint64(activeSeconds)},
    };
}

std::optional<AppTelemetryEvent> AppTelemetryEvent::fromJson(const QJsonObject& object)
{
    const auto schema = integerMember(object, "schema");
    const auto eventID = uuidMember(object, "event_id");
    const auto installationID = uuidMember(object, "installation_id");
    const auto sessionID = uuidMember(object, "session_id");
    const auto seconds = integerMember(object, "active_seconds");
    const QJsonValue event = object.value(QStringLiteral("event"));
    const QJsonValue version = object.value(QStringLiteral("version"));
    const QJsonValue build = object.value(QStringLiteral("build"));
    if (!schema || !eventID || !installationID || !sessionID || !seconds || !event.isString() || !version.isString()
        || !build.isString())
        return std::nullopt;
    return AppTelemetryEvent{*schema, *eventID, *installationID, *sessionID, event.toString(), version.toString(),
                             build.toString(), *seconds};
}

QByteArray AppTelemetryEvent::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

QByteArray AppTelemetryEvent::encodeQueue(const std::vector<AppTelemetryEvent>& queue)
{
    QJsonArray array;
    for (const AppTelemetryEvent& e : queue)
        array.append(e.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<AppTelemetryEvent>> AppTelemetryEvent::decodeQueue(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<AppTelemetryEvent> queue;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const auto event = fromJson(value.toObject());
        if (!event)
            return std::nullopt;
        queue.push_back(*event);
    }
    return queue;
}

} // namespace kavel
