/*
 * Maps the model variants to their fixed texts and catalogue names, and finds a variant again from
 * its text.
 */
#include "speech/SpeechModelVariant.h"

namespace kavel {

QString toText(SpeechModelVariant variant)
{
    switch (variant) {
    case SpeechModelVariant::compact:
        return QStringLiteral("compact");
    case SpeechModelVariant::standard:
        return QStringLiteral("standard");
    case SpeechModelVariant::revised:
        return QStringLiteral("revised");
    }
    // Reached only by a value outside the enumeration; without a default label the compiler can
    // warn of a forgotten variant.
    return {};
}

std::optional<SpeechModelVariant> speechModelVariantFromText(const QString& text)
{
    // Searches through toText(), so both directions share one set of texts. Case counts: "Compact"
    // gives none.
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        if (toText(variant) == text)
            return variant;
    }
    return std::nullopt;
}

QString catalogueResourceName(SpeechModelVariant variant)
{
    switch (variant) {
    case SpeechModelVariant::compact:
        return QStringLiteral("ParakeetCompact");
    case SpeechModelVariant::standard:
        return QStringLiteral("Parakeet");
    case SpeechModelVariant::revised:
        return QStringLiteral("ParakeetRevised");
    }
    return {};
}

} // namespace kavel
