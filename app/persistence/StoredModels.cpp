#include "persistence/StoredModels.h"

#include <QHashFunctions>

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

CommittedBlock::CommittedBlock(const StoredTimeBlock& row) : rowID(row.rowID), day(row.day), digest(digestOf(row))
{
}

bool CommittedBlock::holds(Date dayKey, const TimeBlock& block) const
{
    return day == dayKey && digest == digestOf(StoredTimeBlock(dayKey, block));
}

CommittedBlock::Digest CommittedBlock::digestOf(const StoredTimeBlock& row)
{
    // Two seeded chains of the hash the containers use make 128 bits, which no edit of a real log
    // meets by chance, at a small part of a cryptographic hash's cost (a whole save of a long log
    // digests every row). The day is compared apart. Every text goes in with its length and every
    // optional with whether it is there, so that no two different rows give the same stream.
    std::size_t first = 0x9e3779b97f4a7c15U;
    std::size_t second = 0xc2b2ae3d27d4eb4fU;
    const auto bytes = [&](const void* data, std::size_t size) {
        first = qHashBits(data, size, first);
        second = qHashBits(data, size, second ^ 0x5851f42d4c957f2dU);
    };
    const auto number = [&bytes](std::int64_t value) { bytes(&value, sizeof value); };
    const auto text = [&bytes, &number](const QString& value) {
        number(value.size());
        bytes(value.constData(), std::size_t(value.size()) * sizeof(QChar));
    };
    const auto optionalText = [&number, &text](const std::optional<QString>& value) {
        number(value ? 1 : 0);
        if (value)
            text(*value);
    };
    text(row.title);
    text(row.note);
    number(row.startMinute);
    number(row.endMinute);
    text(row.kindRawValue);
    optionalText(row.sourceCalendarIdentifier);
    optionalText(row.sourceEventIdentifier);
    optionalText(row.calendarLinkStateRawValue);
    return {first, second};
}

} // namespace kavel
