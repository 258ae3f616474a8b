/*
 * Maps the case held by an error to two texts: `description()` gives the localized message for the
 * user, `what()` a fixed identifier for code that catches it as a std::exception. Both switches
 * name each enumerator and have no default, so a compiler that checks enum switches can report a
 * case added later without its text.
 */
#include "ai/engine/OpenAIServiceError.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString OpenAIServiceError::description() const
{
    switch (m_case) {
    case Case::keychain:
        return l10n(u"Der API-Key ist im macOS-Schlüsselbund nicht zugänglich. Speichere ihn in den KI-Einstellungen "
                    u"erneut.");
    case Case::http:
        // Only these two statuses get their own advice; a 500 or 403, for example, falls through
        // to the general message below.
        if (m_code == 429)
            return l10n(u"OpenAI meldet ein Nutzungs- oder Guthabenlimit. Prüfe dein API-Konto und versuche es "
                        u"später erneut.");
        if (m_code == 401)
            return l10n(u"OpenAI hat den API-Key abgelehnt. Prüfe ihn in den KI-Einstellungen.");
        return l10n(u"Die OpenAI-Anfrage ist fehlgeschlagen. Es wurde nichts übernommen. Bitte später erneut "
                    u"versuchen.");
    case Case::missingKey:
        return l10n(u"Trage unter Einstellungen → KI einen OpenAI-API-Key ein, um die KI zu verwenden.");
    case Case::invalidKey: return l10n(u"Bitte einen gültigen OpenAI-API-Key eingeben.");
    case Case::connection:
        return l10n(u"OpenAI ist nicht erreichbar. Prüfe deine Internetverbindung. Es wurde nichts übernommen.");
    case Case::timeout:
        return l10n(
            u"OpenAI hat nicht rechtzeitig geantwortet. Es wurde nichts übernommen. Bitte später erneut versuchen.");
    case Case::invalidResponse:
        return l10n(u"OpenAI hat keine vollständige, gültige Antwort geliefert. Es wurde nichts übernommen.");
    case Case::inputLimit:
        return l10n(u"Der vollständige Prompt und die Quellen sind zu groß für eine Anfrage. Wähle einen kleineren "
                    u"Zeitraum oder Textabschnitt.");
    }
    // The factories set only named cases, so this null string merely completes the function.
    return {};
}

// Returns string literals, so nothing is allocated and the pointer outlives the exception. The
// code is left out: 401 and 429 both read "OpenAIServiceError.http".
const char* OpenAIServiceError::what() const noexcept
{
    switch (m_case) {
    case Case::keychain: return "OpenAIServiceError.keychain";
    case Case::http: return "OpenAIServiceError.http";
    case Case::missingKey: return "OpenAIServiceError.missingKey";
    case Case::invalidKey: return "OpenAIServiceError.invalidKey";
    case Case::connection: return "OpenAIServiceError.connection";
    case Case::timeout:
        return "OpenAIServiceError.timeout";
    case Case::invalidResponse: return "OpenAIServiceError.invalidResponse";
    case Case::inputLimit: return "OpenAIServiceError.inputLimit";
    }
    return "OpenAIServiceError";
}

} // namespace kavel
