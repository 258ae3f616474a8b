#include "domain/timeline/TimelineLogic.h"

#include "foundation/core/Calendar.h"
#include "domain/timeline/MinuteArithmetic.h"

#include <algorithm>

namespace kavel {

namespace {

// Without a window the day timeline starts its focus at 08:00.
constexpr std::int64_t defaultFocusMinute = 480;
// The focus sits at most this far before the end of the latest logged work.
constexpr std::int64_t focusLookBack = 30;

} // namespace

std::optional<TimeBlock> TimelineLogic::nextBlock(std::int64_t after, const std::vector<TimeBlock>& blocks,
                                                  const std::optional<QUuid>& excluding)
{
    if (after < 0 || after > 1439)
        return std::nullopt;
    const TimeBlock* next = nullptr;
    for (const TimeBlock& block : blocks) {
        if (excluding && block.id == *excluding)
            continue;
        if (block.startMinute <= after || block.startMinute >= 1440)
            continue;
        if (!next || blockOrderLess(block, *next))
            next = &block;
    }
    if (!next)
        return std::nullopt;
    return *next;
}

std::optional<std::int64_t> TimelineLogic::initialFocusMinute(Date now, Date selectedDate,
                                                              const std::vector<TimeBlock>& blocks,
                                                              const std::optional<WorkWindow>& workWindow,
                                                              const Calendar& calendar)
{
    // Two instants without a calendar day would compare as the same (invalid) day.
    const QDate today = calendar.localDate(now);
    if (!today.isValid() || today != calendar.localDate(selectedDate))
        return std::nullopt;

    const std::int64_t minute = minuteOfDay(now, calendar);
    if (workWindow && workWindow->startMinute <= minute && minute < workWindow->endMinute)
        return minute;
    const bool insideBlock = std::any_of(blocks.begin(), blocks.end(), [minute](const TimeBlock& block) {
        return block.startMinute <= minute && minute < block.endMinute;
    });
    if (insideBlock)
        return minute;

    // The latest logged work before now, its end cut at now: the later start wins a tie of ends,
    // the first block a full tie.
    const TimeBlock* latest = nullptr;
    std::int64_t latestEnd = 0;
    for (const TimeBlock& block : blocks) {
        if (block.kind != BlockKind::logged || block.startMinute >= minute)
            continue;
        const std::int64_t end = std::min(block.endMinute, minute);
        if (!latest || end > latestEnd || (end == latestEnd && block.startMinute > latest->startMinute)) {
            latest = &block;
            latestEnd = end;
        }
    }
    if (!latest)
        return workWindow ? workWindow->startMinute : defaultFocusMinute;

    // Half-way back into a short block, at most half an hour before its end.
    const std::int64_t halfLength = saturating::subtract(latestEnd, latest->startMinute) / 2;
    return saturating::subtract(latestEnd, std::min(halfLength, focusLookBack));
}

} // namespace kavel
