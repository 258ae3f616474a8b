#include "persistence/StoredModels.h"

#include <QCryptographicHash>

#include <cstring>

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

CommittedBlock::CommittedBlock(const StoredTimeBlock& row) : rowID(row.rowID), day(row.day), digest(digestOf(row))
{
}

bool CommittedBlock::holds(Date dayKey, const TimeBlock& block) const
{
    return day == dayKey && digest == digestOf(StoredTimeBlock(dayKey, block));
}

CommittedBlock::Digest CommittedBlock::digestOf(const StoredTimeBlock& row)
{
    // The day is compared apart. Every text goes in with its length and every optional with whether it is there, so that no
    // two different rows give the same stream.
    QCryptographicHash hash(QCryptographicHash::Blake2s_128);
    const auto number = [&hash](std::int64_t value) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    };
    const auto text = [&hash, &number](const QString& value) {
        number(value.size());
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(value.constData()), value.size() * 2));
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
    Digest digest;
    const QByteArrayView result = hash.resultView();
    std::memcpy(digest.data(), result.data(), digest.size());
    return digest;
}

} // namespace kavel
