/*
 * Gives each search scope a fixed word that can be read back and a title that goes through l10n().
 * Reading compares with toText() of each listed scope, so the words are spelled in one place.
 */
#include "store/WorklogSearchScope.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString toText(WorklogSearchScope scope)
{
    switch (scope) {
    case WorklogSearchScope::allTime: return QStringLiteral("allTime");
    case WorklogSearchScope::today: return QStringLiteral("today");
    case WorklogSearchScope::thisWeek: return QStringLiteral("thisWeek");
    }
    // Only a value outside the enumeration gets here and gives a null string.
    return {};
}

std::optional<WorklogSearchScope> worklogSearchScopeFromText(QStringView text)
{
    for (WorklogSearchScope scope : allWorklogSearchScopes) {
        // Case counts: "today" is found, "Today" gives nullopt. The titles are not accepted.
        if (text == toText(scope))
            return scope;
    }
    return std::nullopt;
}

QString title(WorklogSearchScope scope)
{
    switch (scope) {
    case WorklogSearchScope::allTime: return l10n(u"Alle Tage");
    case WorklogSearchScope::today: return l10n(u"Heute");
    case WorklogSearchScope::thisWeek: return l10n(u"Diese Woche");
    }
    return {};
}

} // namespace kavel
