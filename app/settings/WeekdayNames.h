#pragma once

#include <QString>

#include <cstdint>
#include <set>

namespace kavel {

// The catalogue key of a weekday's short name (1 "So" ... 7 "Sa").
const char16_t* weekdayShortKey(int weekday);
// The weekdays Monday first: 2, 3, 4, 5, 6, 7, 1.
inline constexpr int weekdaysMondayFirst[] = {2, 3, 4, 5, 6, 7, 1};
// The short names of the set's weekdays, Monday first, joined by ", ".
QString weekdayList(const std::set<std::int64_t>& weekdays);

} // namespace kavel
