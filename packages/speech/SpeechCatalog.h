#pragma once

#include "speech/ModelDescriptor.h"
#include "speech/SpeechModelVariant.h"

#include <QString>

#include <map>
#include <optional>

namespace kavel {

// The speech models on offer, one catalogue file "<resource name>.json" per variant. The
// installation's files are resources under ":/KavelSpeech_KavelSpeech.bundle";
// $KAVELWORKLOG_SPEECH_CATALOG names a folder to read instead. A variant without a file is not on
// offer: nothing is downloaded or loaded for it.
class SpeechCatalog {
public:
    using Entries = std::map<SpeechModelVariant, speech::ModelDescriptor>;

    // Read once per process, on first use, from any thread; a refused folder's reason also goes
    // to the standard error stream.
    static const SpeechCatalog& shared();
    // read(), but a refused folder gives a catalogue that offers nothing and tells why.
    static SpeechCatalog readOrRefuse(const QString& folder);
    // The variants whose file lies in `folder`. Each decoded descriptor is kept for its variant,
    // whatever its own "variant" says. Throws json::JsonFormatError, naming the file, for one that
    // does not decode or whose repository, revision or file paths are not plain names
    // (checkModelPathNames).
    static SpeechCatalog read(const QString& folder);
    // The resource folder, or the environment's folder.
    static QString defaultFolder();

    std::optional<speech::ModelDescriptor> model(SpeechModelVariant variant) const;
    // The default variant's model.
    std::optional<speech::ModelDescriptor> parakeet() const { return model(SpeechModelVariant::standard); }
    const Entries& entries() const { return m_entries; }
    // Why the folder was refused as a whole, naming the file and the value; none when it was read.
    const std::optional<QString>& refusal() const { return m_refusal; }

private:
    Entries m_entries;
    std::optional<QString> m_refusal;
};

} // namespace kavel
