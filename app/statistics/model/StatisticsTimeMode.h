#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// Which time a statistics query counts: the worked minutes or the recorded durations.
enum class StatisticsTimeMode { worked, recorded };

inline constexpr std::array<StatisticsTimeMode, 2> allStatisticsTimeModes{StatisticsTimeMode::worked,
                                                                          StatisticsTimeMode::recorded};

QString toText(StatisticsTimeMode mode);
// Exact, case-sensitive match of one of the two texts.
std::optional<StatisticsTimeMode> statisticsTimeModeFromText(QStringView text);
// Rendered in the current interface language.
QString title(StatisticsTimeMode mode);

} // namespace kavel
