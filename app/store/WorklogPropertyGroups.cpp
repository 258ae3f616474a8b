#include "store/WorklogPropertyGroups.h"

namespace kavel {

bool isWorklogProperty(WorklogStoreProperty property)
{
    // The first group of the enumeration.
    return property >= WorklogStoreProperty::days && property <= WorklogStoreProperty::calendar;
}

} // namespace kavel
