// The fixed orders of the result's lists; ties end at unique ids, so no order depends on how a
// list was built.
#include "statistics/engine/StatisticsEngine.h"

#include "foundation/core/Unicode.h"

namespace kavel::StatisticsEngine {

bool allocationComesBefore(const StatisticsAllocation& a, const StatisticsAllocation& b)
{
    if (a.minutes != b.minutes)
        return a.minutes > b.minutes;
    return unicode::codePointLess(a.id, b.id);
}

bool entryComesBefore(const StatisticsEntry& a, const StatisticsEntry& b)
{
    if (a.day != b.day)
        return a.day > b.day;
    return blockOrderLess(a.block, b.block);
}

bool referenceTotalComesBefore(const StatisticsReferenceTotal& a, const StatisticsReferenceTotal& b)
{
    if (a.minutes != b.minutes)
        return a.minutes > b.minutes;
    return unicode::codePointLess(a.reference.id(), b.reference.id());
}

} // namespace kavel::StatisticsEngine
