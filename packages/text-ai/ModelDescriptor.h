#pragma once

#include "text-ai/ModelFile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace kavel {

// One downloadable model: the hub repository ("owner/name"), the fixed revision every file is
// fetched from, the name shown to the user and every file the model folder must hold.
struct ModelDescriptor {
    QString repository;
    QString revision;
    QString name;
    std::vector<ModelFile> files;

    // The model's folder below the store's root: the repository's last non-empty "/" piece in
    // lower case, or "local-text-model" when there is none.
    QString folderName() const;
    // The sum of every file's size.
    std::int64_t downloadBytes() const;

    // Strict: all four members are required; unknown members are ignored. Throws
    // json::JsonFormatError.
    static ModelDescriptor fromJson(const QJsonValue& value);
    static ModelDescriptor decode(const QByteArray& bytes);
    // A catalogue file: decoded, and refused (json::JsonFormatError) when its repository, revision
    // or a file's path would lead out of the model's folder (checkModelPathNames).
    static ModelDescriptor decodeCatalogue(const QByteArray& bytes);
    QJsonObject toJson() const;

    // The one on-device model the program offers, read once from the package's "Qwen.json"
    // resource. The resource is compiled in and checked by the tests; should it ever not decode,
    // this is an empty descriptor, which no model folder satisfies.
    static const ModelDescriptor& qwen();

    friend bool operator==(const ModelDescriptor&, const ModelDescriptor&) = default;
};

} // namespace kavel
