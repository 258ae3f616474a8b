/*
 * Maps a speech model variant to its display name and its description, looking both up through
 * l10n on every call, so nothing is cached here.
 */
#include "dictation/SpeechModelVariantTexts.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString speechModelTitle(SpeechModelVariant variant)
{
    switch (variant) {
    case SpeechModelVariant::compact: return l10n(u"Kompakt");
    case SpeechModelVariant::standard: return l10n(u"Standardmodell");
    case SpeechModelVariant::revised: return l10n(u"Überarbeitet");
    }
    // Reached only if variant matches none of the cases above; the caller then gets a null
    // QString, not an error.
    return {};
}

QString speechModelDetail(SpeechModelVariant variant)
{
    switch (variant) {
    case SpeechModelVariant::compact:
        return l10n(u"Kleinster Download. Spart Speicherplatz; die stärkere Komprimierung kann die Erkennung beeinflussen.");
    case SpeechModelVariant::standard:
        return l10n(u"Die bisherige Variante für den Alltag. Bereits heruntergeladene Modelle bleiben nutzbar.");
    case SpeechModelVariant::revised:
        return l10n(u"Überarbeitete Variante gegen bekannte Wortfehler im Standardmodell. Benötigt mehr Speicherplatz.");
    }
    return {};
}

} // namespace kavel
