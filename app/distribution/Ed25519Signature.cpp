#include "distribution/Ed25519Signature.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace kavel {

bool verifyEd25519(const QByteArray& publicKey, const QByteArray& signature, QByteArrayView message)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 is a valid signature; 0 is a wrong one and a negative value an error.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.data()),
                            std::size_t(message.size()))
           == 1;
}

bool verifyEd25519File(const QByteArray& publicKey, const QByteArray& signature, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return false;
    const bool valid = verifyEd25519(publicKey, signature, QByteArrayView(bytes, file.size()));
    file.unmap(const_cast<uchar*>(bytes));
    return valid;
}

} // namespace kavel
