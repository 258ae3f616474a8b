#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kavel {

// The filter a chip stands for.
enum class StatisticsFilterChipGroup { project, tag, person, search, allocation };

inline constexpr std::array<StatisticsFilterChipGroup, 5> allStatisticsFilterChipGroups{
    StatisticsFilterChipGroup::project, StatisticsFilterChipGroup::tag, StatisticsFilterChipGroup::person,
    StatisticsFilterChipGroup::search, StatisticsFilterChipGroup::allocation};

QString toText(StatisticsFilterChipGroup group);
std::optional<StatisticsFilterChipGroup> statisticsFilterChipGroupFromText(QStringView text);

// One removable filter of a statistics query, as the statistics screens show it. Not persisted.
struct StatisticsFilterChip {
    using Group = StatisticsFilterChipGroup;

    Group group = Group::project;
    // The reference id, search text or allocation id the chip stands for.
    QString value;
    // What the user reads; removing a chip never looks at it.
    QString label;

    // The group's text, ":" and the value, e.g. "tag:#design".
    QString id() const { return toText(group) + u':' + value; }

    friend bool operator==(const StatisticsFilterChip&, const StatisticsFilterChip&) = default;
};

} // namespace kavel
