/*
 * Collects the days of a week up to today into a snapshot and derives the review's lists from it.
 * build fills the days from three callbacks and gives each day a horizon, the minute up to which
 * it counts; entries and hints then compare block starts and overlaps with that horizon. Minutes
 * come from the day summaries, while the blocks shown beside them are worked out here from the
 * stored blocks. The ids combine day and item, and the text conversions at the end supply the kind
 * part of a hint's id.
 */
#include "workflows/model/WeekReview.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/NumberText.h"
#include "foundation/core/UuidText.h"
#include "domain/timeline/TimelineLogic.h"

#include <algorithm>

namespace kavel {

namespace {

// Keeps ids of different days apart: a hint's kind, for one, is the same text on every day that
// has such a hint.
QString idPrefix(Date date)
{
    return shortestNumberText(date.unixSeconds()) + u'-';
}

// Whether two blocks share time before the horizon; blocks that only touch do not.
bool overlapBeforeHorizon(const TimeBlock& a, const TimeBlock& b, std::int64_t horizon)
{
    // The shared time runs from the later start to the earliest of both ends and the horizon.
    // Blocks 540–600 and 570–630 overlap with a horizon of 1440 (570 < 600), but not with one of
    // 560, since the overlap has yet to begin.
    return std::max(a.startMinute, b.startMinute) < std::min({horizon, a.endMinute, b.endMinute});
}

// Takes its argument by value so that the snapshot's own blocks keep the store's order.
std::vector<TimeBlock> inBlockOrder(std::vector<TimeBlock> blocks)
{
    sortInBlockOrder(blocks);
    return blocks;
}

std::vector<TimeBlock> startedBlocksOfKind(const WeekReview::Day& day, BlockKind kind)
{
    std::vector<TimeBlock> result;
    for (const TimeBlock& b : day.blocks) {
        // The comparison is strict: a block starting exactly at the horizon has not begun and is
        // left out.
        if (b.kind == kind && b.startMinute < day.horizon)
            result.push_back(b);
    }
    return inBlockOrder(std::move(result));
}

} // namespace

QString WeekReview::Gap::id() const
{
    return idPrefix(date) + slot.id();
}

QString WeekReview::Entry::id() const
{
    return idPrefix(date) + uuidText(block.id);
}

QString WeekReview::Hint::id() const
{
    return idPrefix(date) + toText(kind);
}

TimeSummary WeekReview::summary() const
{
    TimeSummary total;
    for (const Day& day : days)
        total += day.summary;
    return total;
}

std::vector<WeekReview::Gap> WeekReview::gaps() const
{
    std::vector<Gap> result;
    for (const Day& day : days) {
        for (const OpenSlot& slot : day.slots) {
            if (slot.kind.isMissing())
                result.push_back({day.date, slot});
        }
    }
    return result;
}

std::vector<WeekReview::Entry> WeekReview::entries() const
{
    std::vector<Entry> result;
    for (const Day& day : days) {
        // Sorts a copy first, so filtering afterwards keeps block order within the day; the days
        // themselves are already in date order.
        for (const TimeBlock& b : inBlockOrder(day.blocks)) {
            if ((b.kind == BlockKind::calendar || b.kind == BlockKind::planned) && b.startMinute < day.horizon)
                result.push_back({day.date, b});
        }
    }
    return result;
}

std::vector<WeekReview::Hint> WeekReview::hints() const
{
    std::vector<Hint> result;
    for (const Day& day : days) {
        const std::vector<TimeBlock> logged = startedBlocksOfKind(day, BlockKind::logged);
        const std::vector<TimeBlock> pauses = startedBlocksOfKind(day, BlockKind::pause);
        // skipSameID is for comparing a list with itself, where each block would otherwise count
        // as overlapping its own time. Logged blocks and pauses are separate lists, so those
        // comparisons do without it.
        const auto overlapsAny = [&day](const TimeBlock& block, const std::vector<TimeBlock>& others,
                                        bool skipSameID) {
            return std::any_of(others.begin(), others.end(), [&](const TimeBlock& other) {
                return !(skipSameID && other.id == block.id) && overlapBeforeHorizon(block, other, day.horizon);
            });
        };

        // The summary's minutes decide whether there is a hint; the blocks are looked up
        // separately and do not change that decision.
        if (day.summary.parallel > 0) {
            Hint hint{day.date, Hint::Kind::parallel, day.summary.parallel, {}};
            for (const TimeBlock& b : logged) {
                if (overlapsAny(b, logged, true))
                    hint.blocks.push_back(b);
            }
            result.push_back(std::move(hint));
        }
        if (day.summary.pauseConflict > 0) {
            std::vector<TimeBlock> blocks;
            for (const TimeBlock& b : logged) {
                if (overlapsAny(b, pauses, false))
                    blocks.push_back(b);
            }
            // Both sides of the conflict are listed. Logged blocks are appended before pauses, so
            // the joined list has to be sorted again below.
            for (const TimeBlock& p : pauses) {
                if (overlapsAny(p, logged, false))
                    blocks.push_back(p);
            }
            result.push_back({day.date, Hint::Kind::pause, day.summary.pauseConflict, inBlockOrder(std::move(blocks))});
        }
    }
    return result;
}

WeekReview WeekReview::build(const WorklogWeek& week, Date now, const Calendar& calendar,
                             const std::function<std::vector<TimeBlock>(Date day)>& blocksOn,
                             const std::function<std::vector<OpenSlot>(Date day, Date now)>& openSlotsOn,
                             const std::function<TimeSummary(Date day, Date now)>& summaryOn)
{
    const Date today = calendar.startOfDay(now);
    WeekReview review;
    review.week = week;
    for (const Date& date : week.dates) {
        // A date that does not compare (NaN) is not a day up to today either.
        if (!(date <= today))
            continue;
        Day day;
        day.date = date;
        if (blocksOn)
            day.blocks = blocksOn(date);
        if (openSlotsOn)
            day.slots = openSlotsOn(date, now);
        if (summaryOn)
            day.summary = summaryOn(date, now);
        // At 14:30 today the horizon is 870, so a block from 900 on is not yet up for review; an
        // earlier day counts in full.
        day.horizon = date == today ? TimelineLogic::minuteOfDay(now, calendar) : 1440;
        review.days.push_back(std::move(day));
    }
    // Looks at the last date of the week, not at the last collected day, because future days were
    // skipped above. The empty check must come first, as back() needs an element.
    review.isOngoing = !week.dates.empty() && week.dates.back() >= today;
    return review;
}

QString toText(WeekReview::Hint::Kind kind)
{
    switch (kind) {
    case WeekReview::Hint::Kind::parallel: return QStringLiteral("parallel");
    case WeekReview::Hint::Kind::pause: return QStringLiteral("pause");
    }
    // Reached only by a value outside the enumerators; it gives a null string.
    return {};
}

std::optional<WeekReview::Hint::Kind> weekReviewHintKindFromText(QStringView text)
{
    // Compares with toText's own output, so the two directions cannot drift apart; a kind missing
    // from the array would not be found.
    for (WeekReview::Hint::Kind k : allWeekReviewHintKinds) {
        if (text == toText(k))
            return k;
    }
    return std::nullopt;
}

} // namespace kavel
