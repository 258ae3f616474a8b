#include "text-ai/ModelFileCheck.h"

#include "text-ai/TextAIError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace kavel::ModelFileCheck {

namespace {

constexpr qint64 chunkBytes = 1 << 20;

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Checks run on the global pool's threads, which Qt joins only after libcrypto's own exit
// handler has run; that handler frees the calling thread's state but no other's, so each check
// gives back what libcrypto keeps for its thread (its error queue) before the thread goes idle.
// libcrypto sets it up again on the thread's next use.
struct ThreadStateRelease {
    ~ThreadStateRelease() { OPENSSL_thread_stop(); }
};

} // namespace

bool hasExpectedSize(const QString& path, const ModelFile& file)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.size() == file.bytes;
}

void verify(const QString& path, const ModelFile& file, const CancellationToken& cancellation)
{
    if (!hasExpectedSize(path, file))
        throw TextAIError::message(QStringLiteral("Incomplete file: ") + file.path + u'.');
    const std::optional<QString>& expected = file.sha256 ? file.sha256 : file.gitBlob;
    if (!expected)
        return;

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw TextAIError::message(in.errorString());
    const ThreadStateRelease release;
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), file.sha256 ? EVP_sha256() : EVP_sha1(), nullptr) != 1)
        throw TextAIError::message(QStringLiteral("The checksum cannot be computed."));
    if (!file.sha256) {
        // git's blob object id hashes its header first.
        const QByteArray header = "blob " + QByteArray::number(qlonglong(file.bytes)) + '\0';
        EVP_DigestUpdate(context.get(), header.constData(), size_t(header.size()));
    }
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), chunkBytes);
        if (read < 0)
            throw TextAIError::message(in.errorString());
        if (read == 0)
            break;
        EVP_DigestUpdate(context.get(), chunk.constData(), size_t(read));
        if (cancellation.isCancelled())
            throw TextAICancelled();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex();
    if (QString::fromLatin1(hex) != *expected)
        throw TextAIError::message(QStringLiteral("Checksum mismatch: ") + file.path
                                   + QStringLiteral(". Delete and download the model again."));
}

} // namespace kavel::ModelFileCheck
