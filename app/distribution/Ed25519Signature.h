#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavel {

// Whether `signature` (64 bytes) is the Ed25519 signature of `message` under `publicKey` (32 raw
// bytes). Anything malformed is simply not valid.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, QByteArrayView message);
// The same over a file's bytes, read through a mapping; an empty or unreadable file is not valid.
bool verifyEd25519File(const QByteArray& publicKey, const QByteArray& signature, const QString& path);

} // namespace kavel
