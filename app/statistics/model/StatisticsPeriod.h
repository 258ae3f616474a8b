#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The span of days a statistics query counts. The text form is also the identifier.
enum class StatisticsPeriod { today, week, month, previousMonth, year, custom, all };

inline constexpr std::array<StatisticsPeriod, 7> allStatisticsPeriods{
    StatisticsPeriod::today, StatisticsPeriod::week,   StatisticsPeriod::month, StatisticsPeriod::previousMonth,
    StatisticsPeriod::year,  StatisticsPeriod::custom, StatisticsPeriod::all};

QString toText(StatisticsPeriod period);
// Exact, case-sensitive match of one of the seven texts.
std::optional<StatisticsPeriod> statisticsPeriodFromText(QStringView text);
// Rendered in the current interface language.
QString title(StatisticsPeriod period);

} // namespace kavel
