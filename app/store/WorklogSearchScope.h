#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// Which days a search looks at.
enum class WorklogSearchScope {
    allTime,  // every day of the log
    today,    // the day of now
    thisWeek, // the Monday-to-Sunday week of now
};

inline constexpr std::array<WorklogSearchScope, 3> allWorklogSearchScopes{
    WorklogSearchScope::allTime, WorklogSearchScope::today, WorklogSearchScope::thisWeek};

// "allTime", "today" or "thisWeek".
QString toText(WorklogSearchScope scope);
std::optional<WorklogSearchScope> worklogSearchScopeFromText(QStringView text);
// The scope's name in the current interface language.
QString title(WorklogSearchScope scope);

} // namespace kavel
