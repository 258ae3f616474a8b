#pragma once

#include "foundation/core/Date.h"
#include "domain/features/TimeSummary.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "timeline/model/WorklogWeek.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// A snapshot of the reviewed days of one week, built afresh for every render. The derived lists
// are worked out from `days` on every call; nothing is cached.
struct WeekReview {
    struct Day {
        // The start of the day.
        Date date;
        // The day's stored blocks, in the store's order.
        std::vector<TimeBlock> blocks;
        // The day's open slots up to now.
        std::vector<OpenSlot> slots;
        // The day's totals up to now.
        TimeSummary summary;
        // The minute of day up to which the day counts: now's minute today, 1440 before.
        std::int64_t horizon = 1440;

        friend bool operator==(const Day&, const Day&) = default;
    };

    // Unrecorded time of one day.
    struct Gap {
        Date date;
        OpenSlot slot;

        // The day's Unix seconds (shortest round-trip text), "-", the slot's id.
        QString id() const;
        friend bool operator==(const Gap&, const Gap&) = default;
    };

    // A calendar copy or planned block that has started and still waits for review.
    struct Entry {
        Date date;
        TimeBlock block;

        // The day's Unix seconds, "-", the block's upper-case UUID text.
        QString id() const;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Overlapping work, or work overlapping a pause, on one day.
    struct Hint {
        enum class Kind { parallel, pause };

        Date date;
        Kind kind = Kind::parallel;
        // Taken from the day's summary; the hint exists whenever these are above 0.
        std::int64_t minutes = 0;
        // The blocks that overlap within the horizon, in block order.
        std::vector<TimeBlock> blocks;

        // The day's Unix seconds, "-", the kind's text.
        QString id() const;
        friend bool operator==(const Hint&, const Hint&) = default;
    };

    WorklogWeek week;
    // Monday up to and including today, in date order; never a future day.
    std::vector<Day> days;
    // True while the week's last day is today or later.
    bool isOngoing = false;

    // The field-by-field sum of the day summaries (saturating); all zero without days.
    TimeSummary summary() const;
    // Each day's missing-time slots in the day's slot order; review slots are no gaps.
    std::vector<Gap> gaps() const;
    // Each day's calendar copies and planned blocks that start before its horizon, in block order.
    std::vector<Entry> entries() const;
    // Per day at most a parallel hint and then a pause hint.
    std::vector<Hint> hints() const;

    // The snapshot of `week` at `now`: the week's days up to today (the start of now's day in
    // `calendar`), each filled from the three sources, which stand for the store's blocks, open
    // slots and summary of a day (the last two up to `now`). A missing source gives empty values.
    static WeekReview build(const WorklogWeek& week, Date now, const Calendar& calendar,
                            const std::function<std::vector<TimeBlock>(Date day)>& blocksOn,
                            const std::function<std::vector<OpenSlot>(Date day, Date now)>& openSlotsOn,
                            const std::function<TimeSummary(Date day, Date now)>& summaryOn);

    friend bool operator==(const WeekReview&, const WeekReview&) = default;
};

inline constexpr std::array<WeekReview::Hint::Kind, 2> allWeekReviewHintKinds{WeekReview::Hint::Kind::parallel,
                                                                             WeekReview::Hint::Kind::pause};

// "parallel" or "pause".
QString toText(WeekReview::Hint::Kind kind);
std::optional<WeekReview::Hint::Kind> weekReviewHintKindFromText(QStringView text);

} // namespace kavel
