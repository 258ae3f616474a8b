#pragma once

#include "calendar/model/CalendarEventStore.h"
#include "foundation/core/Calendar.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace kavel {

// One kind of calendar the system store reads (files, the desktop's calendar server). Its
// calendar identifiers begin with its own prefix. Lives on the GUI thread; `calendars` and
// `containsCalendar` may be called from any thread.
class CalendarReader : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // "file:" or "eds:".
    virtual QString prefix() const = 0;
    // The calendars; off the GUI thread this waits (a bounded time) for the first listing.
    virtual std::vector<CalendarStoreCalendar> calendars() const = 0;
    virtual bool containsCalendar(const QString& identifier) const = 0;
    // Absent when the calendar cannot be read now (an I/O or server error, not indexed yet).
    virtual std::optional<std::vector<CalendarStoreEvent>> events(Date start, Date end, const QString& identifier,
                                                                  const Calendar& calendar) const = 0;
    // Reads the calendars anew.
    virtual void reset() = 0;
    // Calendar files the last listing left unread for their size.
    virtual QStringList tooLargeFiles() const { return {}; }
    // Why a module of the program it reads through did not open; absent while nothing is missing.
    virtual std::optional<QString> missingPart() const { return std::nullopt; }

Q_SIGNALS:
    // Calendars or events changed, or became readable.
    void changed();
};

} // namespace kavel
