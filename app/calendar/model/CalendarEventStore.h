#pragma once

#include "calendar/model/CalendarAccessState.h"
#include "calendar/model/CalendarStoreEvent.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

// The largest calendar file that is read, far above what real calendars hold (a year of a busy
// calendar is a few MB): a larger one is skipped, since its events would take many times its size
// in memory.
inline constexpr qint64 largestCalendarFile = 32 * 1024 * 1024;

// One calendar as the store lists it.
struct CalendarStoreCalendar {
    QString identifier;
    QString title;
    // The title of the account that holds the calendar; absent when it belongs to none.
    std::optional<QString> sourceTitle;

    friend bool operator==(const CalendarStoreCalendar&, const CalendarStoreCalendar&) = default;
};

// The system's calendar store: the calendars the user keeps, their events, whether the
// application may read them, and notice of changes. The calendar service is its only reader and
// never writes to it. A store object belongs to the thread that made it, except makeStore().
// Reads never throw: a listing that fails lists nothing, and a day that cannot be read is absent.
class CalendarEventStore {
public:
    virtual ~CalendarEventStore() = default;

    // The access the user granted for events.
    virtual CalendarAccessState authorizationStatus() const = 0;
    // Asks the user for full access to events. `answer` runs exactly once, on any thread and
    // possibly before this call returns; `errorDescription` is a message ready to show.
    using AccessAnswer = std::function<void(bool granted, std::optional<QString> errorDescription)>;
    virtual void requestFullAccess(AccessAnswer answer) = 0;

    // The event calendars, in the store's own order.
    virtual std::vector<CalendarStoreCalendar> calendars() const = 0;
    // Whether the store knows a calendar with this identifier.
    virtual bool containsCalendar(const QString& identifier) const = 0;
    // The events of one calendar that overlap [start, end), in the store's own order, with
    // recurring events expanded into occurrences; floating times and all-day dates are read in
    // the zone of `calendar`, the calendar the day is asked in. Absent when the calendar could
    // not be read (an I/O or server error, an index not built yet): never an empty list then.
    virtual std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end,
                                                                  const QString& calendarIdentifier,
                                                                  const Calendar& calendar) const = 0;
    // Drops what the store cached, so that the next reads see the current calendars.
    virtual void reset() = 0;
    // Someone is about to look at the list of calendars (the calendar pane, the introduction's
    // calendar step): kinds of calendar that are otherwise read only once one of theirs is chosen
    // are listed from now on, with a change notice when they arrive. Call on the GUI thread.
    virtual void listEveryKind() {}
    // The loader's reason when a part of the program that reads some kind of calendar (the
    // calendar server's module) is missing or did not open; its calendars are then not listed.
    virtual std::optional<QString> missingPart() const { return std::nullopt; }
    // Calendar files left unread for their size (larger than largestCalendarFile).
    virtual QStringList tooLargeFiles() const { return {}; }

    // A new, independent store over the same calendars. Safe to call from any thread; the caller
    // uses the result only on the thread that called.
    virtual std::unique_ptr<CalendarEventStore> makeStore() const = 0;

    // `handler` runs on the GUI thread whenever calendars or events changed; an empty handler
    // ends the notices.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace kavel
