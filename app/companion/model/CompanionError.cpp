/*
 * Puts a refused booking into words twice: a localized sentence for the user and a fixed English
 * phrase for code that knows only std::exception. Both are chosen from the stored case when asked
 * for.
 */
#include "companion/model/CompanionError.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString CompanionError::description() const
{
    switch (m_case) {
    case Case::invalid: return l10n(u"Dieser Begleiter-Abschnitt muss zeitlich geprüft werden.");
    case Case::shortInterval:
        return l10n(u"Ein Abschnitt ist kürzer als eine Minute. Zeit prüfen oder den Abschnitt bewusst verwerfen.");
    case Case::title: return l10n(u"Ergänze vor dem Speichern eine Tätigkeit.");
    case Case::conflict:
        return l10n(u"Die erfasste Zeit überschneidet sich mit einem Eintrag. Prüfe die Zeit im Begleiter.");
    case Case::changedCalendar:
        return l10n(u"Der Kalendereintrag wurde inzwischen geändert. Öffne ihn im Arbeitsjournal und prüfe die "
                    u"Zeiten.");
    case Case::busy: return l10n(u"Schließe zuerst die offene Bearbeitung im Hauptfenster ab.");
    }
    // Reached only by a value outside the enumeration; it repeats the text of `invalid` so that
    // the user never sees an empty message.
    return l10n(u"Dieser Begleiter-Abschnitt muss zeitlich geprüft werden.");
}

// Returns string literals, so nothing is allocated that could throw, and the pointer stays valid
// after the exception is gone.
const char* CompanionError::what() const noexcept
{
    switch (m_case) {
    case Case::invalid: return "companion session needs checking";
    case Case::shortInterval: return "companion interval shorter than a minute";
    case Case::title: return "companion session without activity";
    case Case::conflict: return "companion booking overlaps an entry";
    case Case::changedCalendar: return "calendar entry changed";
    case Case::busy: return "an edit is open";
    }
    return "companion error";
}

} // namespace kavel
