/*
 * Turns the reason a dictation ended into localized advice through one switch, with no state.
 * Reasons that call for the same remedy share a text, and an empty result means there is no advice
 * to show.
 */
#include "dictation/engine/DictationRecoveryReason.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString hint(DictationRecoveryReason reason)
{
    switch (reason) {
    case DictationRecoveryReason::permission:
        return l10n(u"Erlaube den Mikrofonzugriff und versuche es danach erneut.");
    // Falls through on purpose: unavailable and recording both lead to the advice to reconnect or
    // change the source.
    case DictationRecoveryReason::unavailable:
    case DictationRecoveryReason::recording:
        return l10n(u"Verbinde die Quelle erneut oder versuche ein anderes Mikrofon, zum Beispiel das eingebaute.");
    case DictationRecoveryReason::noAudio:
    case DictationRecoveryReason::noSpeech:
        return l10n(u"Prüfe Stummschaltung und Eingangspegel. Sprich näher am Mikrofon oder wechsle die Quelle.");
    case DictationRecoveryReason::model:
        return l10n(u"Prüfe das heruntergeladene Sprachmodell in den Diktier-Einstellungen.");
    case DictationRecoveryReason::processing:
        return l10n(u"Versuche es erneut oder prüfe das Sprachmodell. Du kannst deinen Text auch eintippen.");
    case DictationRecoveryReason::changedField:
        return l10n(u"Kopiere das erhaltene Transkript und füge es in das gewünschte Feld ein.");
    case DictationRecoveryReason::missingPart:
        // The error says to install the program again.
        return {};
    }
    // Only a value outside the listed cases gets here; it yields a null QString, the same as
    // missingPart.
    return {};
}

} // namespace kavel
