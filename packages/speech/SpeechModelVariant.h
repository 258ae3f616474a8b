#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The three offered forms of the speech model, in the order they are listed everywhere.
enum class SpeechModelVariant { compact, standard, revised };

inline constexpr std::array<SpeechModelVariant, 3> allSpeechModelVariants{
    SpeechModelVariant::compact, SpeechModelVariant::standard, SpeechModelVariant::revised};

// "compact", "standard", "revised".
QString toText(SpeechModelVariant variant);
// Exactly the three texts above; anything else gives none.
std::optional<SpeechModelVariant> speechModelVariantFromText(const QString& text);
// The name of the variant's catalogue entry ("ParakeetCompact", "Parakeet", "ParakeetRevised").
QString catalogueResourceName(SpeechModelVariant variant);

} // namespace kavel
