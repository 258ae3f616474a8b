/*
 * Converts the interface languages to and from their codes and names, with toText as the one
 * source of the codes that parsing compares against.
 */
#include "foundation/l10n/AppLanguage.h"

namespace kavel {

QString toText(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en: return QStringLiteral("en");
    case AppLanguage::de: return QStringLiteral("de");
    case AppLanguage::fr: return QStringLiteral("fr");
    case AppLanguage::pl: return QStringLiteral("pl");
    }
    // Reached only by a value cast in from outside the enum, since the switch covers its four
    // languages.
    return QStringLiteral("en");
}

std::optional<AppLanguage> appLanguageFromText(QStringView code)
{
    // Compares exactly, so "DE" or "de-AT" finds nothing.
    for (AppLanguage l : allAppLanguages) {
        if (code == toText(l))
            return l;
    }
    return std::nullopt;
}

QString title(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en: return QStringLiteral("English");
    case AppLanguage::de: return QStringLiteral("Deutsch");
    case AppLanguage::fr: return QString::fromUtf8("Français");
    case AppLanguage::pl: return QStringLiteral("Polski");
    }
    return {};
}

} // namespace kavel
