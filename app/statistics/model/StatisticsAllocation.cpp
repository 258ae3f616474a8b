/*
 * Turns minutes per allocation id into labelled allocations, with labelFor() choosing the label
 * for each id.
 */
#include "statistics/model/StatisticsAllocation.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString StatisticsAllocation::labelFor(QStringView id, const StatisticsReferenceNames& names)
{
    // The pseudo ids are compared before the names are searched, so a name stored under one of
    // them has no effect.
    if (id == unassignedID)
        return QString::fromUtf16(l10nKey(u"Unassigned"));
    if (id == ambiguousID)
        return QString::fromUtf16(l10nKey(u"Shared / ambiguous"));
    if (const auto it = names.find(id.toString()); it != names.end())
        return it->second;
    // The first user-perceived character is the marker (with any mark the name starts with).
    const QList<qsizetype> bounds = unicode::graphemeBoundaries(id);
    // The second boundary is where the first character ends: "#client a" gives "client a". With
    // fewer than two boundaries there is nothing to cut, and the label is empty.
    return bounds.size() < 2 ? QString() : id.sliced(bounds[1]).toString();
}

std::vector<StatisticsAllocation> StatisticsAllocation::list(const std::map<QString, std::int64_t>& minutesByID,
                                                             const StatisticsReferenceNames& names)
{
    std::vector<StatisticsAllocation> out;
    out.reserve(minutesByID.size());
    for (const auto& [id, minutes] : minutesByID)
        out.push_back({id, labelFor(id, names), minutes});
    return out;
}

} // namespace kavel
