#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// How far the user let the application into the system calendar. Only fullAccess allows
// listing calendars and reading events; write-only access counts as none.
enum class CalendarAccessState { notDetermined, fullAccess, denied, restricted, writeOnly };

inline constexpr std::array<CalendarAccessState, 5> allCalendarAccessStates{
    CalendarAccessState::notDetermined, CalendarAccessState::fullAccess, CalendarAccessState::denied,
    CalendarAccessState::restricted, CalendarAccessState::writeOnly};

QString toText(CalendarAccessState state);
std::optional<CalendarAccessState> calendarAccessStateFromText(QStringView text);

} // namespace kavel
