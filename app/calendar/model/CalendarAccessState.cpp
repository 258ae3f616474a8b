/*
 * Converts access states to fixed texts and back; reading compares against the texts that writing
 * produces, so the two directions cannot drift apart.
 */
#include "calendar/model/CalendarAccessState.h"

namespace kavel {

QString toText(CalendarAccessState state)
{
    switch (state) {
    case CalendarAccessState::notDetermined: return QStringLiteral("notDetermined");
    case CalendarAccessState::fullAccess: return QStringLiteral("fullAccess");
    case CalendarAccessState::denied: return QStringLiteral("denied");
    case CalendarAccessState::restricted: return QStringLiteral("restricted");
    case CalendarAccessState::writeOnly: return QStringLiteral("writeOnly");
    }
    return {};
}

// The match is exact, case included. A new state must also enter allCalendarAccessStates, or its
// text is not recognised here.
std::optional<CalendarAccessState> calendarAccessStateFromText(QStringView text)
{
    for (CalendarAccessState s : allCalendarAccessStates) {
        if (text == toText(s))
            return s;
    }
    return std::nullopt;
}

} // namespace kavel
