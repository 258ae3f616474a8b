#pragma once

#include "foundation/core/Date.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "domain/models/WorkSchedule.h"
#include "domain/timeline/PlacementPlan.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// The pure rules of the day timeline: clock texts, open slots, where a block goes, what the
// timeline focuses on. Minutes are minutes of day; 1440 stands for the end of the day.
class TimelineLogic {
public:
    TimelineLogic() = delete;

    // Hour x 60 + minute of `date` in the calendar's zone: seconds are dropped, midnight is 0.
    // A date the calendar cannot place (not finite) counts as midnight.
    static std::int64_t minuteOfDay(Date date, const Calendar& calendar);
    // "HH:MM". Exactly 1440 prints "24:00"; anything else wraps into the day first, so -1 is "23:59".
    static QString format(std::int64_t minute);
    // "45 Min.", "1 h", "1 h 5 Min." in the current interface language; below an hour (zero and
    // negative values too) always in minutes.
    static QString durationLabel(std::int64_t minutes);

    // The day's uncovered stretches of the window [startMinute, endMinute) up to the horizon
    // `through`, and the groups of calendar copies starting before it that wait for review.
    // Every block covers its time, whatever its kind. Ordered by start, a missing slot before a
    // group at the same minute.
    static std::vector<OpenSlot> openSlots(const std::vector<TimeBlock>& blocks, std::int64_t through,
                                           std::int64_t startMinute, std::int64_t endMinute);

    // Places `duration` minutes into the free gap of `visibleRange` nearest to the wished start
    // snapped to 5 minutes; the block `excluding` names takes no part. None when the range holds
    // no free minute. The plan may be shorter than wished: callers check the length themselves.
    static std::optional<PlacementPlan> planPlacement(const std::vector<TimeBlock>& blocks, std::int64_t duration,
                                                      std::int64_t requestedStart, MinuteRange visibleRange,
                                                      const std::optional<QUuid>& excluding,
                                                      bool anchorToGapStart);

    // Where the block `blockID` would land when dragged to the wished start (snapped, kept inside
    // the range when it fits), what it would overlap and the free window around it. None when no
    // block has that id.
    static std::optional<MovePreview> movePreview(const std::vector<TimeBlock>& blocks, const QUuid& blockID,
                                                  std::int64_t requestedStart, MinuteRange visibleRange);

    // The first block in block order that starts strictly after `after` and before 1440, the
    // block `excluding` names left out. None for a minute outside 0 to 1439.
    static std::optional<TimeBlock> nextBlock(std::int64_t after, const std::vector<TimeBlock>& blocks,
                                              const std::optional<QUuid>& excluding);

    // The minute the day timeline scrolls to when it first shows today: now while inside the
    // window or a block, else a little before the end of the latest logged work, else the
    // window's start (08:00 without a window). None when `selectedDate` is not today.
    static std::optional<std::int64_t> initialFocusMinute(Date now, Date selectedDate,
                                                          const std::vector<TimeBlock>& blocks,
                                                          const std::optional<WorkWindow>& workWindow,
                                                          const Calendar& calendar);

private:
    // A missing slot from start to end, with a hint that names short gaps by their length.
    static OpenSlot missingSlot(std::int64_t start, std::int64_t end);
};

} // namespace kavel
