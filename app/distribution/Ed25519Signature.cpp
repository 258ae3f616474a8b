#include "distribution/Ed25519Signature.h"

#include "foundation/core/ProgramModule.h"
#include "foundation/crypto/CryptoModule.h"

#include <QFile>

#include <cstddef>

namespace kavel {

namespace {

const unsigned char* bytes(const char* data)
{
    return reinterpret_cast<const unsigned char*>(data);
}

} // namespace

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, QByteArrayView message, QString* failure)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    void* entry =
        ProgramModule::entry(QString::fromLatin1(CryptoModule::name), CryptoModule::verifyEd25519Entry, failure);
    if (!entry)
        return false;
    return reinterpret_cast<CryptoModule::VerifyEd25519>(entry)(
        bytes(publicKey.constData()), std::size_t(publicKey.size()), bytes(signature.constData()),
        std::size_t(signature.size()), bytes(message.data()), std::size_t(message.size()));
}

bool verifyEd25519File(const QByteArray& publicKey, const QByteArray& signature, const QString& path, QString* failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    const uchar* mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    const bool valid = verifyEd25519(publicKey, signature, QByteArrayView(mapped, file.size()), failure);
    file.unmap(const_cast<uchar*>(mapped));
    return valid;
}

} // namespace kavel
