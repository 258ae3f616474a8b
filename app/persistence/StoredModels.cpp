#include "persistence/StoredModels.h"

namespace kavel {

StoredTimeBlock::StoredTimeBlock(Date dayKey, const TimeBlock& b) : id(b.id)
{
    update(dayKey, b);
}

void StoredTimeBlock::update(Date dayKey, const TimeBlock& b)
{
    day = dayKey;
    title = b.title;
    note = b.note;
    startMinute = b.startMinute;
    endMinute = b.endMinute;
    kindRawValue = toText(b.kind);
    sourceCalendarIdentifier = b.sourceCalendarIdentifier;
    sourceEventIdentifier = b.sourceEventIdentifier;
    calendarLinkStateRawValue = b.calendarLinkState ? std::optional(toText(*b.calendarLinkState)) : std::nullopt;
}

TimeBlock StoredTimeBlock::block() const
{
    TimeBlock b;
    b.id = id;
    b.title = title;
    b.note = note;
    b.startMinute = startMinute;
    b.endMinute = endMinute;
    b.kind = blockKindFromText(kindRawValue).value_or(BlockKind::logged);
    b.sourceCalendarIdentifier = sourceCalendarIdentifier;
    b.sourceEventIdentifier = sourceEventIdentifier;
    b.calendarLinkState =
        calendarLinkStateRawValue ? calendarLinkStateFromText(*calendarLinkStateRawValue) : std::nullopt;
    return b;
}

bool StoredTimeBlock::holds(Date dayKey, const TimeBlock& b) const
{
    return day == dayKey && title == b.title && note == b.note && startMinute == b.startMinute &&
           endMinute == b.endMinute && kindRawValue == toText(b.kind) &&
           sourceCalendarIdentifier == b.sourceCalendarIdentifier && sourceEventIdentifier == b.sourceEventIdentifier &&
           calendarLinkStateRawValue == (b.calendarLinkState ? std::optional(toText(*b.calendarLinkState)) : std::nullopt);
}

} // namespace kavel
