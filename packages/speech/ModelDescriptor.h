#pragma once

#include "speech/SpeechModelVariant.h"
#include "text-ai/ModelFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel::speech {

// One speech model as the hub holds it: the variant it is (which names its folder), the hub
// repository and the fixed revision every file comes from, the name shown in messages, its licence
// and every file the model folder must hold, in download order.
struct ModelDescriptor {
    std::optional<SpeechModelVariant> variant{};
    QString repository;
    QString revision;
    QString name;
    QString license;
    std::vector<ModelFile> files;

    // "parakeet-v3-", the variant and "-" for compact and revised only, then the revision: a new
    // revision never shares a folder with an older one.
    QString folderName() const;
    // The sum of every file's size.
    std::int64_t downloadBytes() const;

    // Strict: everything but "variant" is required; unknown members are ignored. Throws
    // json::JsonFormatError.
    static ModelDescriptor fromJson(const QJsonValue& value);
    static ModelDescriptor decode(const QByteArray& bytes);
    // An absent variant or checksum is left out.
    QJsonObject toJson() const;

    friend bool operator==(const ModelDescriptor&, const ModelDescriptor&) = default;
};

} // namespace kavel::speech
