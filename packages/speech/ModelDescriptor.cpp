#include "speech/ModelDescriptor.h"

#include "foundation/core/Json.h"

namespace kavel::speech {

QString ModelDescriptor::folderName() const
{
    QString folder = QStringLiteral("parakeet-v3-");
    if (variant && *variant != SpeechModelVariant::standard)
        folder += toText(*variant) + u'-';
    return folder + revision;
}

std::int64_t ModelDescriptor::downloadBytes() const
{
    std::int64_t total = 0;
    for (const ModelFile& file : files)
        total += file.bytes;
    return total;
}

ModelDescriptor ModelDescriptor::fromJson(const QJsonValue& value)
{
    const QJsonObject o = json::asObject(value, "speech model descriptor");
    std::optional<SpeechModelVariant> variant;
    if (const std::optional<QJsonValue> text = json::optional(o, QLatin1StringView("variant")))
        variant = json::asEnum(*text, &speechModelVariantFromText, "variant");
    return ModelDescriptor{
        variant,
        json::requireString(o, QLatin1StringView("repository")),
        json::requireString(o, QLatin1StringView("revision")),
        json::requireString(o, QLatin1StringView("name")),
        json::requireString(o, QLatin1StringView("license")),
        json::readList<ModelFile>(json::required(o, QLatin1StringView("files")), &ModelFile::fromJson, "files"),
    };
}

ModelDescriptor ModelDescriptor::decode(const QByteArray& bytes)
{
    return fromJson(json::parse(bytes));
}

QJsonObject ModelDescriptor::toJson() const
{
    QJsonObject o{
        {QStringLiteral("repository"), repository},
        {QStringLiteral("revision"), revision},
        {QStringLiteral("name"), name},
        {QStringLiteral("license"), license},
        {QStringLiteral("files"), json::writeList(files, [](const ModelFile& f) { return f.toJson(); })},
    };
    if (variant)
        o.insert(QStringLiteral("variant"), toText(*variant));
    return o;
}

} // namespace kavel::speech
