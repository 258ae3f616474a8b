#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The user's choice of look: always light, always dark, the system's, or by the time of day.
enum class AppAppearanceMode { light, dark, system, scheduled };

inline constexpr std::array<AppAppearanceMode, 4> allAppAppearanceModes{
    AppAppearanceMode::light, AppAppearanceMode::dark, AppAppearanceMode::system, AppAppearanceMode::scheduled};

// The stored text (also the mode's identifier in lists and pickers).
QString toText(AppAppearanceMode mode);
// Exactly one of the four texts; anything else gives no mode.
std::optional<AppAppearanceMode> appAppearanceModeFromText(QStringView text);
// The mode's name in the current interface language.
QString title(AppAppearanceMode mode);

} // namespace kavel
