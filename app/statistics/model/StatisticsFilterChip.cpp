/*
 * Maps each chip group to a fixed text and back. The reverse lookup runs toText over
 * allStatisticsFilterChipGroups, so a group missing from that array is never recognised, and text
 * that fits no group gives nullopt.
 */
#include "statistics/model/StatisticsFilterChip.h"

namespace kavel {

QString toText(StatisticsFilterChipGroup group)
{
    switch (group) {
    case StatisticsFilterChipGroup::project: return QStringLiteral("project");
    case StatisticsFilterChipGroup::tag: return QStringLiteral("tag");
    case StatisticsFilterChipGroup::person: return QStringLiteral("person");
    case StatisticsFilterChipGroup::search: return QStringLiteral("search");
    case StatisticsFilterChipGroup::allocation: return QStringLiteral("allocation");
    }
    return {};
}

std::optional<StatisticsFilterChipGroup> statisticsFilterChipGroupFromText(QStringView text)
{
    for (StatisticsFilterChipGroup g : allStatisticsFilterChipGroups) {
        if (text == toText(g))
            return g;
    }
    return std::nullopt;
}

} // namespace kavel
