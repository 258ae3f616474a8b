#include "store/WorklogPropertyGroups.h"

namespace kavel {

bool isWorklogProperty(WorklogStore::Property property)
{
    // The first group of the enumeration.
    return property >= WorklogStore::Property::days && property <= WorklogStore::Property::calendar;
}

} // namespace kavel
