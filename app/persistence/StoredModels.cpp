#include "persistence/StoredModels.h"

#include <bit>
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

TimeBlock StoredTimeBlock::block() const&
{
    return StoredTimeBlock(*this).block();
}

TimeBlock StoredTimeBlock::block() &&
{
    TimeBlock b;
    b.id = id;
    b.title = std::move(title);
    b.note = std::move(note);
    b.startMinute = startMinute;
    b.endMinute = endMinute;
    b.kind = blockKindFromText(kindRawValue).value_or(BlockKind::logged);
    b.sourceCalendarIdentifier = std::move(sourceCalendarIdentifier);
    b.sourceEventIdentifier = std::move(sourceEventIdentifier);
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

namespace {

// A 128-bit digest of a stream of words, for telling rows apart in memory only: two lanes of
// multiply-rotate rounds with their own constants, each finished with an avalanche. Not
// cryptographic; chance alone meets a pair of 64-bit lanes too seldom to matter, and it runs at a
// few times the speed of the containers' seeded hash, which every row of a loaded log passes.
class RowDigest {
public:
    void number(std::int64_t value) { word(std::uint64_t(value)); }

    // The bytes in words, the last one filled with zeros: the length goes in ahead of them.
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        if (size > 0) {
            std::uint64_t w = 0;
            unsigned shift = 0;
            if (size & 4) {
                std::uint32_t part;
                std::memcpy(&part, p, 4);
                w = part;
                p += 4;
                shift = 32;
            }
            if (size & 2) {
                std::uint16_t part;
                std::memcpy(&part, p, 2);
                w |= std::uint64_t(part) << shift;
                p += 2;
                shift += 16;
            }
            if (size & 1)
                w |= std::uint64_t(*p) << shift;
            word(w);
        }
    }

    CommittedBlock::Digest finish() const
    {
        return {std::size_t(avalanche(m_first)), std::size_t(avalanche(m_second))};
    }

private:
    void word(std::uint64_t w)
    {
        m_first = std::rotl(m_first + w * 0xc2b2ae3d27d4eb4fU, 31) * 0x9e3779b97f4a7c15U;
        m_second = std::rotl(m_second ^ (w * 0x165667b19e3779f9U), 27) * 0x85ebca77c2b2ae63U;
    }

    static std::uint64_t avalanche(std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdU;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53U;
        k ^= k >> 33;
        return k;
    }

    std::uint64_t m_first = 0x9e3779b97f4a7c15U;
    std::uint64_t m_second = 0x5851f42d4c957f2dU;
};

} // namespace

CommittedBlock::Digest CommittedBlock::digestOf(const StoredTimeBlock& row)
{
    // 128 bits, which no edit of a real log meets by chance. The day is compared apart. Every text
    // goes in with its length and every optional with whether it is there, so that no two
    // different rows give the same stream.
    RowDigest digest;
    const auto text = [&digest](const QString& value) {
        digest.number(value.size());
        digest.bytes(value.constData(), std::size_t(value.size()) * sizeof(QChar));
    };
    const auto optionalText = [&digest, &text](const std::optional<QString>& value) {
        digest.number(value ? 1 : 0);
        if (value)
            text(*value);
    };
    text(row.title);
    text(row.note);
    digest.number(row.startMinute);
    digest.number(row.endMinute);
    text(row.kindRawValue);
    optionalText(row.sourceCalendarIdentifier);
    optionalText(row.sourceEventIdentifier);
    optionalText(row.calendarLinkStateRawValue);
    return digest.finish();
}

} // namespace kavel
