#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// Whether the timeline shows the days of a presentation or a whole calendar week.
enum class TimelineMode { day, week };

inline constexpr std::array<TimelineMode, 2> allTimelineModes{TimelineMode::day, TimelineMode::week};

QString toText(TimelineMode mode);
// Exact, case-sensitive match of "day" or "week".
std::optional<TimelineMode> timelineModeFromText(QStringView text);

} // namespace kavel
