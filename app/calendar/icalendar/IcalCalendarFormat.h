#pragma once

#include "calendar/system/CalendarFormat.h"

namespace kavel {

// The calendar format over libical: the program's module kavelworklog-calendar-files hands this
// one out, and the calendar server's reader, which links libical anyway, uses it directly.
class IcalCalendarFormat final : public CalendarFormat {
public:
    static const IcalCalendarFormat& instance();

    std::optional<CalendarText> readText(const QByteArray& text) const override;
    void walkRule(const CalendarRecurrenceRule& rule, const CalendarTimeValue& first,
                  const std::optional<CalendarTimeValue>& until, const std::optional<CalendarTimeValue>& near,
                  const std::function<bool(QDate, int)>& take) const override;
};

} // namespace kavel
