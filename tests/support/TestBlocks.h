#pragma once

#include "foundation/core/UuidText.h"
#include "domain/models/TimeBlock.h"

namespace kavel::test {

// A fixed id whose canonical text ends in the number ("00000000-0000-4000-8000-0000000000NN"),
// so that ids sort like their numbers.
inline QUuid numberedId(int n)
{
    return *parseUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Block n, titled "Block n", from start to end minute.
inline TimeBlock block(int n, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
{
    TimeBlock b;
    b.id = numberedId(n);
    b.title = QStringLiteral("Block %1").arg(n);
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

// The block as a linked copy of the event "event-<n>" of the calendar "cal-1".
inline TimeBlock asCalendarCopy(TimeBlock b, int n)
{
    b.kind = BlockKind::calendar;
    b.sourceCalendarIdentifier = QStringLiteral("cal-1");
    b.sourceEventIdentifier = QStringLiteral("event-%1").arg(n);
    b.calendarLinkState = CalendarLinkState::linked;
    return b;
}

} // namespace kavel::test
