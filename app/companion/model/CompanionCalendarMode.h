#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// How the companion treats calendar meetings; the order is the picker's. The text form is also
// the identifier and the stored value.
enum class CompanionCalendarMode { off, suggest, automatic };

inline constexpr std::array<CompanionCalendarMode, 3> allCompanionCalendarModes{
    CompanionCalendarMode::off, CompanionCalendarMode::suggest, CompanionCalendarMode::automatic};

QString toText(CompanionCalendarMode mode);
std::optional<CompanionCalendarMode> companionCalendarModeFromText(QStringView text);
// Rendered in the current interface language.
QString label(CompanionCalendarMode mode);

} // namespace kavel
