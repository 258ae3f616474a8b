/*
 * Sorts components into one item per UID in a single pass, whichever of series and overrides comes
 * first.
 */
#include "calendar/system/CalendarItem.h"

#include <map>
#include <set>

namespace kavel {

std::vector<CalendarItem> CalendarItem::group(std::vector<CalendarItemComponent> components)
{
    std::vector<CalendarItem> items;
    std::map<QString, std::size_t> byUid;
    std::map<QString, std::set<QString>> overridden;
    for (CalendarItemComponent& component : components) {
        // An existing UID keeps its index; indexes stay valid while `items` grows.
        auto [it, added] = byUid.emplace(component.uid, items.size());
        if (added)
            items.push_back(CalendarItem{component.uid, std::nullopt, {}});
        CalendarItem& item = items[it->second];
        if (!component.recurrenceId) {
            if (!item.master)
                item.master = std::move(component);
        } else if (overridden[component.uid].insert(component.recurrenceId->identifierText()).second) {
            // Zoned and UTC identifiers are compared in UTC, so one instant written in two zones
            // counts once.
            item.overrides.push_back(std::move(component));
        }
    }
    return items;
}

} // namespace kavel
