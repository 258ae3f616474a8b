#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavel {

// One file of a model repository: where it lies (inside the repository and inside the local model
// folder alike), its exact size and the checksum it must have.
struct ModelFile {
    QString path;
    std::int64_t bytes = 0;
    // Hexadecimal SHA-256 of the whole file.
    std::optional<QString> sha256{};
    // Hexadecimal git blob id (SHA-1 over the blob header and the content); used without sha256.
    std::optional<QString> gitBlob{};

    // Strict: "path" and "bytes" are required; throws json::JsonFormatError.
    static ModelFile fromJson(const QJsonValue& value);
    // An absent checksum is left out, never written as null.
    QJsonObject toJson() const;

    friend bool operator==(const ModelFile&, const ModelFile&) = default;
};

} // namespace kavel
