/*
 * Builds the set of speech models on offer by decoding one JSON file per variant from a folder.
 * The strict read throws on the first file it refuses; the tolerant one turns that throw into an
 * empty catalogue that keeps the reason. The process-wide instance comes from the tolerant read of
 * the default folder, so a bad catalogue shows up as missing models and a line on the error
 * stream.
 */
#include "speech/SpeechCatalog.h"

#include "text-ai/ModelPathNames.h"
#include "foundation/core/Json.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace kavel {

QString SpeechCatalog::defaultFolder()
{
    const QByteArray folder = qgetenv("KAVELWORKLOG_SPEECH_CATALOG");
    return folder.isEmpty() ? QStringLiteral(":/KavelSpeech_KavelSpeech.bundle") : QString::fromLocal8Bit(folder);
}

SpeechCatalog SpeechCatalog::read(const QString& folder)
{
    SpeechCatalog catalog;
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        QFile file(QDir(folder).filePath(catalogueResourceName(variant) + QStringLiteral(".json")));
        // A file that cannot be opened leaves its variant out and the loop goes on; one that opens
        // but does not decode ends the whole read.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            speech::ModelDescriptor descriptor = speech::ModelDescriptor::decode(file.readAll());
            // Checked before the entry is stored, so a descriptor with a refused name never
            // reaches the map.
            checkModelPathNames(descriptor.repository, descriptor.revision, descriptor.files);
            catalog.m_entries.emplace(variant, std::move(descriptor));
        } catch (const json::JsonFormatError& error) {
            // The whole catalogue is refused, with the file that made it fail.
            json::fail(file.fileName() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
    }
    return catalog;
}

SpeechCatalog SpeechCatalog::readOrRefuse(const QString& folder)
{
    try {
        return read(folder);
    } catch (const json::JsonFormatError& error) {
        // The shipped files are checked by the tests; a broken folder offers nothing rather
        // than ending the program.
        SpeechCatalog refused;
        refused.m_refusal = QString::fromUtf8(error.what());
        return refused;
    }
}

const SpeechCatalog& SpeechCatalog::shared()
{
    // The language runs this initializer once even when threads race for it, so a later change of
    // the environment variable has no effect.
    static const SpeechCatalog catalog = [] {
        SpeechCatalog read = readOrRefuse(defaultFolder());
        if (read.m_refusal)
            std::fprintf(stderr, "kavelworklog: the speech model catalogue was refused: %s\n",
                         read.m_refusal->toLocal8Bit().constData());
        return read;
    }();
    return catalog;
}

std::optional<speech::ModelDescriptor> SpeechCatalog::model(SpeechModelVariant variant) const
{
    const auto it = m_entries.find(variant);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

} // namespace kavel
