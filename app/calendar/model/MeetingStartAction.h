#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// What happens when one of today's meetings starts.
enum class MeetingStartAction { none, notification, automatic, sound };

inline constexpr std::array<MeetingStartAction, 4> allMeetingStartActions{
    MeetingStartAction::none, MeetingStartAction::notification, MeetingStartAction::automatic,
    MeetingStartAction::sound};

QString toText(MeetingStartAction action);
std::optional<MeetingStartAction> meetingStartActionFromText(QStringView text);
// Rendered in the current interface language.
QString title(MeetingStartAction action);

// What the menu-bar item shows.
enum class MenuBarDisplayMode { smart, nextMeeting, worklog, appName };

inline constexpr std::array<MenuBarDisplayMode, 4> allMenuBarDisplayModes{
    MenuBarDisplayMode::smart, MenuBarDisplayMode::nextMeeting, MenuBarDisplayMode::worklog,
    MenuBarDisplayMode::appName};

QString toText(MenuBarDisplayMode mode);
std::optional<MenuBarDisplayMode> menuBarDisplayModeFromText(QStringView text);
QString title(MenuBarDisplayMode mode);

} // namespace kavel
