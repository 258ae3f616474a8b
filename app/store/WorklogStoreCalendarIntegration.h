#pragma once

#include "foundation/core/Date.h"
#include "persistence/WorklogSnapshot.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class CalendarService;
class WorklogStore;
class WorklogStorePrivate;
struct CalendarEventSnapshot;

// The system calendar: access, the chosen calendar, reading its events into days, and the copies
// kept away. A view over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreCalendarIntegration {
public:
    explicit WorklogStoreCalendarIntegration(WorklogStorePrivate& data) : d(data) {}

    const CalendarSuppressions& calendarSuppressions() const;
    void setCalendarSuppressions(CalendarSuppressions suppressions);

    bool calendarRefreshRequested() const;
    void setCalendarRefreshRequested(bool value);

    const std::shared_ptr<CalendarService>& calendarService() const;
    bool calendarIntegrationEnabled() const;
    // The operations do nothing in a store without calendar integration, except the single-day
    // import. Reads are never made while the store is busy: they become a refresh request.
    bool calendarIntegrationPrepared() const;

    // Rebuilds the day's linked copies of that calendar from the day's events, keeping their ids,
    // and leaves detached, suppressed and companion-held copies and everything recorded alone.
    // Returns the number of blocks built from events (not of changes); saves only on a change.
    std::int64_t applyCalendarEvents(const std::vector<CalendarEventSnapshot>& events, Date date,
                                     const QString& calendarIdentifier);

    void prepareCalendarIntegration();
    void requestCalendarAccess();
    void selectCalendar(const std::optional<QString>& identifier);
    // Imports the selected day (publishing the count on the service), or every shown day when
    // the timeline shows several (then 0). 0 when nothing was read.
    std::int64_t importSelectedCalendarEvents();
    void importVisibleWeek();
    void setCalendarEventsAutomaticallyConfirmed(bool value);
    // The heartbeat's deferred import.
    void refreshCalendarWhenIdle();

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreCalendarIntegration storeCalendarIntegration(WorklogStore& store);
const WorklogStoreCalendarIntegration storeCalendarIntegration(const WorklogStore& store);

} // namespace kavel
