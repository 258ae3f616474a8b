/*
 * Gives each cue its identifier and the words the figure shows for it. The functions share no
 * state: the cue alone picks the text, and title and detail are looked up through l10n at each
 * call, so nothing here holds on to an earlier language.
 */
#include "companion/model/CompanionCue.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

// The switch has no default, which lets a compiler warn when a new cue is left out. A value
// outside the enumeration gives an empty string.
QString toText(CompanionCue cue)
{
    switch (cue) {
    case CompanionCue::welcome: return QStringLiteral("welcome");
    case CompanionCue::working: return QStringLiteral("working");
    case CompanionCue::resting: return QStringLiteral("resting");
    case CompanionCue::askTitle: return QStringLiteral("askTitle");
    case CompanionCue::askPoint: return QStringLiteral("askPoint");
    case CompanionCue::review: return QStringLiteral("review");
    case CompanionCue::listening: return QStringLiteral("listening");
    case CompanionCue::thinking: return QStringLiteral("thinking");
    case CompanionCue::celebrating: return QStringLiteral("celebrating");
    case CompanionCue::attention: return QStringLiteral("attention");
    case CompanionCue::calendar: return QStringLiteral("calendar");
    }
    return {};
}

// Searches `allCompanionCues` and compares exactly, including case: "askTitle" is found,
// "asktitle" is not. A new cue must also join that array, or its text would never be read back.
std::optional<CompanionCue> companionCueFromText(QStringView text)
{
    for (CompanionCue c : allCompanionCues) {
        if (text == toText(c))
            return c;
    }
    return std::nullopt;
}

QString title(CompanionCue cue)
{
    switch (cue) {
    case CompanionCue::welcome: return l10n(u"Bereit, wenn du es bist.");
    case CompanionCue::working: return l10n(u"Ich halte dir die Zeit fest.");
    case CompanionCue::resting: return l10n(u"Mach in Ruhe Pause.");
    case CompanionCue::askTitle: return l10n(u"Woran arbeitest du gerade?");
    case CompanionCue::askPoint: return l10n(u"Was hast du gerade geschafft?");
    case CompanionCue::review: return l10n(u"Wollen wir den Abschnitt abschließen?");
    case CompanionCue::listening: return l10n(u"Ich höre zu.");
    case CompanionCue::thinking: return l10n(u"Einen Moment noch \u2026");
    case CompanionCue::celebrating: return l10n(u"Festgehalten. Gut gemacht!");
    case CompanionCue::attention: return l10n(u"Schauen wir uns das kurz an.");
    case CompanionCue::calendar: return l10n(u"Dein nächster Termin steht an.");
    }
    return {};
}

// Goes with title(): both switches need an entry for a new cue, or the figure would have one of
// its two lines empty.
QString detail(CompanionCue cue)
{
    switch (cue) {
    case CompanionCue::welcome: return l10n(u"Starte deine Zeit, sobald du loslegst.");
    case CompanionCue::working: return l10n(u"Du kannst jederzeit einen Arbeitspunkt ergänzen.");
    case CompanionCue::resting: return l10n(u"Die Arbeitszeit läuft erst beim Fortsetzen weiter.");
    case CompanionCue::askTitle: return l10n(u"Ein kurzer Titel reicht für den Anfang.");
    case CompanionCue::askPoint: return l10n(u"Ein Satz hält deinen Fortschritt fest. Tippen oder diktieren?");
    case CompanionCue::review: return l10n(u"Prüfe Zeit und Arbeitspunkte vor der Übernahme.");
    case CompanionCue::listening: return l10n(u"Dein Diktat wird lokal auf diesem Mac verarbeitet.");
    case CompanionCue::thinking: return l10n(u"Die Spracheingabe wird verarbeitet.");
    case CompanionCue::celebrating: return l10n(u"Dein Eintrag ist im Arbeitsjournal gespeichert.");
    case CompanionCue::attention: return l10n(u"Deine Angaben bleiben hier zum Prüfen erhalten.");
    case CompanionCue::calendar: return l10n(u"Du entscheidest, wann du wechselst.");
    }
    return {};
}

// Listed by hand because the punctuation does not decide it: the title of `review` ends in a
// question mark but does not count, while that of `calendar` has none and does.
bool isQuestion(CompanionCue cue)
{
    return cue == CompanionCue::askTitle || cue == CompanionCue::askPoint || cue == CompanionCue::calendar;
}

} // namespace kavel
