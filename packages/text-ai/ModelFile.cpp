#include "text-ai/ModelFile.h"

#include "foundation/core/Json.h"

namespace kavel {

ModelFile ModelFile::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "model file");
    ModelFile file{
        json::requireString(o, QLatin1StringView("path")),
        json::requireInteger(o, QLatin1StringView("bytes")),
        json::optionalString(o, QLatin1StringView("sha256")),
        json::optionalString(o, QLatin1StringView("gitBlob")),
    };
    // The size is what the download checks and what the size line adds up: a negative one
    // would shrink that line, and a size past any model's could overflow the sum.
    constexpr std::int64_t largestFile = std::int64_t(1) << 40; // 1 TiB
    if (file.bytes < 0 || file.bytes > largestFile)
        json::fail(QStringLiteral("a model file's size of ") + QString::number(file.bytes) +
                   QStringLiteral(" bytes is out of range"));
    return file;
}

QJsonObject ModelFile::toJson() const
{
    QJsonObject o{{QStringLiteral("path"), path}, {QStringLiteral("bytes"), json::fromInteger(bytes)}};
    json::putOptional(o, QLatin1StringView("sha256"), sha256);
    json::putOptional(o, QLatin1StringView("gitBlob"), gitBlob);
    return o;
}

} // namespace kavel
