#include "text-ai/ModelFile.h"

#include "foundation/core/Json.h"

namespace kavel {

ModelFile ModelFile::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "model file");
    return ModelFile{
        json::requireString(o, QLatin1StringView("path")),
        json::requireInteger(o, QLatin1StringView("bytes")),
        json::optionalString(o, QLatin1StringView("sha256")),
        json::optionalString(o, QLatin1StringView("gitBlob")),
    };
}

QJsonObject ModelFile::toJson() const
{
    QJsonObject o{{QStringLiteral("path"), path}, {QStringLiteral("bytes"), json::fromInteger(bytes)}};
    json::putOptional(o, QLatin1StringView("sha256"), sha256);
    json::putOptional(o, QLatin1StringView("gitBlob"), gitBlob);
    return o;
}

} // namespace kavel
