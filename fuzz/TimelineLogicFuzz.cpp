// Arbitrary minutes for blocks, windows, horizons, ranges and requests: the timeline rules never
// overflow or crash, open slots come out ordered and non-empty with missing slots inside the
// window and apart from each other, and a placement of a non-negative length stays inside one
// free gap of the range.
#include "domain/timeline/TimelineLogic.h"

#include "foundation/l10n/AppLocalization.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using kavel::fuzzing::check;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Small values are far more interesting than random 64-bit ones: one flag byte chooses.
    std::int64_t minute()
    {
        const uint8_t mode = byte();
        if (mode & 1) {
            std::int64_t v = 0;
            const size_t n = std::min<size_t>(sizeof v, m_size);
            std::memcpy(&v, m_data, n);
            advance(n);
            return v;
        }
        return std::int64_t(byte()) * 8 - 200 + (mode >> 1);
    }
    uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        const uint8_t b = *m_data;
        advance(1);
        return b;
    }
    bool empty() const { return m_size == 0; }

private:
    void advance(size_t n)
    {
        m_data += n;
        m_size -= n;
    }

    const uint8_t* m_data;
    size_t m_size;
};

QUuid idFor(uint8_t n)
{
    return QUuid(0x10000000u + n % 16, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kavel::AppLocalization::installShared(std::make_unique<kavel::AppLocalization>(nullptr, QStringList{}, true));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kavel;
    Reader in(data, size);
    const std::int64_t through = in.minute();
    const std::int64_t windowStart = in.minute();
    const std::int64_t windowEnd = in.minute();
    const MinuteRange range{in.minute(), in.minute()};
    const std::int64_t duration = in.minute();
    const std::int64_t requested = in.minute();
    const bool anchored = in.byte() & 1;
    const QUuid excluded = idFor(in.byte());

    std::vector<TimeBlock> blocks;
    while (!in.empty() && blocks.size() < 24) {
        TimeBlock b;
        b.id = idFor(in.byte());
        b.kind = allBlockKinds[in.byte() % allBlockKinds.size()];
        b.startMinute = in.minute();
        b.endMinute = in.minute();
        blocks.push_back(b);
    }

    const std::vector<OpenSlot> slots = TimelineLogic::openSlots(blocks, through, windowStart, windowEnd);
    const OpenSlot* previousMissing = nullptr;
    for (size_t i = 0; i < slots.size(); ++i) {
        check(slots[i].startMinute < slots[i].endMinute);
        check(i == 0 || slots[i - 1].startMinute <= slots[i].startMinute);
        if (slots[i].kind.isMissing()) {
            check(slots[i].startMinute >= windowStart && slots[i].endMinute <= windowEnd);
            check(slots[i].endMinute <= through);
            check(!previousMissing || previousMissing->endMinute <= slots[i].startMinute);
            previousMissing = &slots[i];
        } else {
            check(slots[i].startMinute < through);
            check(!slots[i].kind.blockIDs.empty());
        }
    }

    const auto plan = TimelineLogic::planPlacement(blocks, duration, requested, range, excluded, anchored);
    if (plan && duration >= 0) {
        check(range.lower <= plan->startMinute && plan->startMinute <= plan->endMinute && plan->endMinute <= range.upper);
        for (const TimeBlock& b : blocks) {
            if (b.id == excluded || b.startMinute >= b.endMinute)
                continue;
            check(b.endMinute <= plan->startMinute || b.startMinute >= plan->endMinute);
        }
    }

    if (!blocks.empty()) {
        const auto preview = TimelineLogic::movePreview(blocks, blocks.front().id, requested, range);
        check(preview.has_value());
        for (const MoveOverlap& overlap : preview->overlaps)
            check(overlap.overlapMinutes > 0);
        check(preview->freeWindowStart.has_value() == preview->overlaps.empty());
    }

    const auto next = TimelineLogic::nextBlock(requested, blocks, excluded);
    check(!next || (next->startMinute > requested && next->startMinute < 1440 && next->id != excluded));

    check(TimelineLogic::format(requested).size() == 5);
    check(!TimelineLogic::durationLabel(duration).isEmpty());
    return 0;
}
