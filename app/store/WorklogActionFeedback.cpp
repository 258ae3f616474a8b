/*
 * Gives each kind of feedback two texts: a label for the reader, which goes through l10n(), and a
 * fixed English word that doesn't depend on the language. The word is read back by comparing it
 * with toText() of each listed kind, so both directions share one spelling.
 */
#include "store/WorklogActionFeedback.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString WorklogActionFeedback::label(Kind kind)
{
    switch (kind) {
    case Kind::added: return l10n(u"Eintrag gespeichert");
    case Kind::updated: return l10n(u"Eintrag aktualisiert");
    case Kind::moved: return l10n(u"Eintrag verschoben");
    case Kind::resized: return l10n(u"Dauer angepasst");
    case Kind::deleted: return l10n(u"Eintrag gelöscht");
    case Kind::accepted: return l10n(u"Eintrag bestätigt");
    case Kind::bulk: return l10n(u"Einträge gespeichert");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

QString toText(WorklogActionFeedback::Kind kind)
{
    using Kind = WorklogActionFeedback::Kind;
    switch (kind) {
    case Kind::added: return QStringLiteral("added");
    case Kind::updated: return QStringLiteral("updated");
    case Kind::moved: return QStringLiteral("moved");
    case Kind::resized: return QStringLiteral("resized");
    case Kind::deleted: return QStringLiteral("deleted");
    case Kind::accepted: return QStringLiteral("accepted");
    case Kind::bulk: return QStringLiteral("bulk");
    }
    return {};
}

std::optional<WorklogActionFeedback::Kind> worklogActionFeedbackKindFromText(QStringView text)
{
    for (WorklogActionFeedback::Kind kind : allWorklogActionFeedbackKinds) {
        // The match is exact and minds case: "added" is found, "Added" and an empty text give
        // nullopt.
        if (text == toText(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace kavel
