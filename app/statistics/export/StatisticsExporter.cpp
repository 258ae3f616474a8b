/*
 * Gives an allocation its export label: the two pseudo ids become texts in the interface language,
 * any other id goes to the general label lookup.
 */
#include "statistics/export/StatisticsExporter.h"

#include "foundation/l10n/AppLocalization.h"

namespace kavel {

QString StatisticsExporter::allocationLabel(const QString& id, const StatisticsReferenceNames& names)
{
    if (id == StatisticsAllocation::unassignedID)
        return l10n(u"Unassigned");
    if (id == StatisticsAllocation::ambiguousID)
        return l10n(u"Shared / ambiguous");
    return StatisticsAllocation::labelFor(id, names);
}

} // namespace kavel
