#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kavel {

// The check itself lives in the program's crypto module (foundation/crypto/CryptoModule.h).

// Whether `signature` (64 bytes) is the Ed25519 signature of `message` under `publicKey` (32 raw
// bytes). Anything malformed is simply not valid; without the module nothing is, and `failure`
// (when given) then takes the loader's reason.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, QByteArrayView message,
                   QString* failure = nullptr);
// The same over a file's bytes, read through a mapping; an empty or unreadable file is not valid.
bool verifyEd25519File(const QByteArray& publicKey, const QByteArray& signature, const QString& path,
                       QString* failure = nullptr);

} // namespace kavel
