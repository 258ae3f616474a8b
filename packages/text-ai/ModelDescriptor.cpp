#include "text-ai/ModelDescriptor.h"

#include "text-ai/ModelPathNames.h"
#include "foundation/core/Json.h"

#include <QFile>

namespace kavel {

QString ModelDescriptor::folderName() const
{
    const QStringList pieces = repository.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("local-text-model");
    return pieces.last().toLower();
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
    const QJsonObject o = json::asObject(value, "model descriptor");
    return ModelDescriptor{
        json::requireString(o, QLatin1StringView("repository")),
        json::requireString(o, QLatin1StringView("revision")),
        json::requireString(o, QLatin1StringView("name")),
        json::readList<ModelFile>(json::required(o, QLatin1StringView("files")), &ModelFile::fromJson, "files"),
    };
}

ModelDescriptor ModelDescriptor::decode(const QByteArray& bytes)
{
    return fromJson(json::parse(bytes));
}

ModelDescriptor ModelDescriptor::decodeCatalogue(const QByteArray& bytes)
{
    ModelDescriptor descriptor = decode(bytes);
    checkModelPathNames(descriptor.repository, descriptor.revision, descriptor.files);
    return descriptor;
}

QJsonObject ModelDescriptor::toJson() const
{
    return QJsonObject{
        {QStringLiteral("repository"), repository},
        {QStringLiteral("revision"), revision},
        {QStringLiteral("name"), name},
        {QStringLiteral("files"), json::writeList(files, [](const ModelFile& f) { return f.toJson(); })},
    };
}

const ModelDescriptor& ModelDescriptor::qwen()
{
    static const ModelDescriptor descriptor = [] {
        QFile file(QStringLiteral(":/KavelTextAI_KavelTextAI.bundle/Qwen.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            Q_ASSERT_X(false, "ModelDescriptor::qwen", "the descriptor resource is missing");
            return ModelDescriptor{};
        }
        try {
            return decodeCatalogue(file.readAll());
        } catch (const json::JsonFormatError&) {
            Q_ASSERT_X(false, "ModelDescriptor::qwen", "the descriptor resource does not decode or names unsafe paths");
            return ModelDescriptor{};
        }
    }();
    return descriptor;
}

} // namespace kavel
