/*
 * Turns a calendar mode into its stored text and back, and into a label for display. Reading
 * compares against the text written for each listed mode, so the two directions cannot drift
 * apart.
 */
#include "companion/model/CompanionCalendarMode.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(CompanionCalendarMode mode)
{
    switch (mode) {
    case CompanionCalendarMode::off: return QStringLiteral("off");
    case CompanionCalendarMode::suggest: return QStringLiteral("suggest");
    case CompanionCalendarMode::automatic: return QStringLiteral("automatic");
    }
    return {};
}

std::optional<CompanionCalendarMode> companionCalendarModeFromText(QStringView text)
{
    // The match is exact: "off" is found, while "Off" or an empty text gives nullopt.
    for (CompanionCalendarMode m : allCompanionCalendarModes) {
        if (text == toText(m))
            return m;
    }
    return std::nullopt;
}

QString label(CompanionCalendarMode mode)
{
    switch (mode) {
    case CompanionCalendarMode::off: return l10n(u"Aus");
    case CompanionCalendarMode::suggest: return l10n(u"Vorschlagen");
    case CompanionCalendarMode::automatic: return l10n(u"Automatisch");
    }
    return {};
}

} // namespace kavel
