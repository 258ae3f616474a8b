#include "text-ai/ModelFileCheck.h"

#include "text-ai/TextAIError.h"

#include "foundation/core/ProgramModule.h"
#include "foundation/crypto/CryptoModule.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace kavel::ModelFileCheck {

namespace {

// What the digest reads from, and why it stopped when it did.
struct Reading {
    QFile& in;
    const CancellationToken& cancellation;
    bool failed = false;
    bool cancelled = false;
};

long long readChunk(void* context, unsigned char* buffer, std::size_t size)
{
    auto& r = *static_cast<Reading*>(context);
    // Each chunk read follows a look at the cancellation, as before the first.
    if (r.cancellation.isCancelled()) {
        r.cancelled = true;
        return -1;
    }
    const qint64 read = r.in.read(reinterpret_cast<char*>(buffer), qint64(size));
    if (read < 0)
        r.failed = true;
    return read < 0 ? -1 : read;
}

} // namespace

bool hasExpectedSize(const QString& path, const ModelFile& file)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.size() == file.bytes;
}

void verify(const QString& path, const ModelFile& file, const CancellationToken& cancellation, Checked checked,
            QStringView removeLabelKey)
{
    if (!hasExpectedSize(path, file))
        throw TextAIError::message(l10n(u"Incomplete file: %@.", {file.path}));
    const std::optional<QString>& expected = file.sha256 ? file.sha256 : file.gitBlob;
    if (!expected)
        return;

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw TextAIError::message(in.errorString());
    QString missing;
    void* entry = ProgramModule::entry(QString::fromLatin1(CryptoModule::name), CryptoModule::digestEntry, &missing);
    if (!entry)
        throw TextAIError::message(moduleFailureText(missing));
    // git's blob object id hashes its header first.
    QByteArray header;
    if (!file.sha256)
        header = "blob " + QByteArray::number(qlonglong(file.bytes)) + '\0';
    Reading reading{in, cancellation};
    unsigned char digest[64];
    const int length = reinterpret_cast<CryptoModule::Digest>(entry)(
        file.sha256.has_value(), reinterpret_cast<const unsigned char*>(header.constData()), std::size_t(header.size()),
        &readChunk, &reading, digest);
    if (reading.cancelled)
        throw TextAICancelled();
    if (reading.failed)
        throw TextAIError::message(in.errorString());
    if (length < 0)
        throw TextAIError::message(l10n(u"The checksum cannot be computed."));
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), length).toHex();
    if (QString::fromLatin1(hex) == *expected)
        return;
    // A fetched file that fails is not kept: only a download is left to do.
    if (checked == Checked::fetched)
        throw TextAIError::message(l10n(
            u"The downloaded file %@ did not match its checksum and was not kept. Download the model again.",
            {file.path}));
    throw TextAIError::message(
        l10n(u"The model file %@ is damaged: its checksum does not match. Click “%@”, then download the model again.",
             {file.path, l10n(removeLabelKey)}));
}

} // namespace kavel::ModelFileCheck
