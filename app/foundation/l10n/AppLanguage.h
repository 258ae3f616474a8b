#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The interface languages, in the order of the catalogue's columns and the language pickers.
enum class AppLanguage { en, de, fr, pl };

inline constexpr std::array<AppLanguage, 4> allAppLanguages{AppLanguage::en, AppLanguage::de, AppLanguage::fr,
                                                            AppLanguage::pl};

// "en", "de", "fr", "pl" (also the identifier).
QString toText(AppLanguage language);
// Exactly one of the four lower-case codes; anything else gives no language.
std::optional<AppLanguage> appLanguageFromText(QStringView code);
// Each language's own name; shown as is, never translated.
QString title(AppLanguage language);
// Position in allAppLanguages: the catalogue column.
constexpr int columnOf(AppLanguage language) { return static_cast<int>(language); }

} // namespace kavel
