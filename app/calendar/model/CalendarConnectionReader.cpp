/*
 * Wraps a calendar store in the set of functions a reader consists of, each forwarding to one
 * store operation. Every function holds its own shared pointer, so the store lives as long as any
 * copy of them.
 */
#include "calendar/model/CalendarConnectionReader.h"

#include "calendar/model/CalendarEventStore.h"

namespace kavel {

CalendarConnectionReader CalendarConnectionReader::overStore(std::shared_ptr<CalendarEventStore> store)
{
    return CalendarConnectionReader{
        .authorization = [store] { return store->authorizationStatus(); },
        .reset = [store] { store->reset(); },
        .calendars = [store] { return optionsOf(*store); },
        .missingPart = [store] { return store->missingPart(); },
        .tooLargeFiles = [store] { return store->tooLargeFiles(); },
    };
}

std::vector<CalendarOption> CalendarConnectionReader::optionsOf(const CalendarEventStore& store)
{
    std::vector<CalendarOption> options;
    for (const CalendarStoreCalendar& c : store.calendars())
        options.push_back({c.identifier, c.title, c.sourceTitle.value_or(QString())});
    return options;
}

} // namespace kavel
