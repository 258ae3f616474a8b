#pragma once

#include "foundation/core/Date.h"

#include <QDate>
#include <QTimeZone>

#include <memory>
#include <utility>

namespace kavel {

// The zone a TZID of a calendar item stands for: it turns wall-clock readings into instants and
// back. Shared between the threads that index and read, so every implementation is thread-safe.
class CalendarZone {
public:
    virtual ~CalendarZone() = default;

    // The instant that shows `secondOfDay` on `date`. A reading the clocks skip keeps the offset
    // from before the gap (so it moves forward by the gap); a repeated one takes its first instant.
    virtual Date instant(QDate date, int secondOfDay) const = 0;
    // The wall-clock reading at an instant: its date and seconds after that day's midnight.
    virtual std::pair<QDate, int> reading(Date instant) const = 0;

    // A zone of the tz database.
    static std::shared_ptr<const CalendarZone> fromTimeZone(const QTimeZone& zone);
};

} // namespace kavel
