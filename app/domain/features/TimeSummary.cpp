/*
 * Turns a day's blocks into minute counts by marking them on a grid of 1440 minutes and then
 * walking that grid once. The marking pass keeps separate grids for the whole day and for the part
 * before the horizon, since some totals look at one and some at the other. Because a grid cell is
 * marked and not summed, the order of the blocks does not matter. Day results can then be added up
 * field by field for longer periods.
 */
#include "domain/features/TimeSummary.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <limits>

namespace kavel {

namespace {

constexpr std::int64_t minutesPerDay = 1440;

// An addition overflows only when both operands have the same sign, so the sign of `b` tells which
// limit was passed.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

TimeSummary TimeSummary::calculate(const std::vector<TimeBlock>& blocks, std::int64_t coreStart,
                                   std::int64_t coreEnd, std::int64_t horizon)
{
    // Logged-block counters only need to tell 0, 1 and "two or more" apart, so they stop at 2.
    std::array<std::uint8_t, minutesPerDay> logged{};
    std::array<std::uint8_t, minutesPerDay> loggedBeforeHorizon{};
    std::bitset<minutesPerDay> pause;
    std::bitset<minutesPerDay> pauseBeforeHorizon;
    std::bitset<minutesPerDay> plannedMinutes;
    std::bitset<minutesPerDay> scheduled; // planned or calendar

    TimeSummary summary;
    for (const TimeBlock& block : blocks) {
        // Tested before clipping, so a block of no length or one lying outside the day still
        // counts here.
        if ((block.kind == BlockKind::calendar || block.kind == BlockKind::planned) && block.startMinute < horizon)
            ++summary.unreviewed;

        const std::int64_t s = std::clamp<std::int64_t>(block.startMinute, 0, minutesPerDay);
        // The lower bound is `s`, so an end before the start gives an empty loop instead of a
        // reversed range. A block from 1400 to 1500 marks 1400 to 1439.
        const std::int64_t e = std::clamp<std::int64_t>(block.endMinute, s, minutesPerDay);
        for (std::int64_t m = s; m < e; ++m) {
            const auto i = static_cast<std::size_t>(m);
            switch (block.kind) {
            case BlockKind::logged:
                logged[i] = std::uint8_t(std::min(logged[i] + 1, 2));
                if (m < horizon)
                    loggedBeforeHorizon[i] = std::uint8_t(std::min(loggedBeforeHorizon[i] + 1, 2));
                break;
            case BlockKind::pause:
                pause.set(i);
                if (m < horizon)
                    pauseBeforeHorizon.set(i);
                break;
            case BlockKind::planned:
                plannedMinutes.set(i);
                scheduled.set(i);
                break;
            case BlockKind::calendar:
                scheduled.set(i);
                break;
            }
        }
    }

    // A horizon ahead of the working window leaves nothing to miss: horizon 480 with a window from
    // 540 to 1020 gives an end before the start.
    const std::int64_t missingEnd = std::min(horizon, coreEnd);
    for (std::int64_t m = 0; m < minutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        if (logged[i] >= 1 && !pause.test(i))
            ++summary.recorded;
        // Logged 540 to 600 and 570 to 630 with a pause 590 to 600, all before the horizon, give
        // worked 80, parallel 30 and pauseConflict 10.
        if (loggedBeforeHorizon[i] >= 1) {
            if (!pauseBeforeHorizon.test(i))
                ++summary.worked;
            if (loggedBeforeHorizon[i] >= 2)
                ++summary.parallel;
            if (pauseBeforeHorizon.test(i))
                ++summary.pauseConflict;
        }
        // Planned and calendar blocks count as cover here although they add nothing to `worked`.
        // `scheduled` needs no horizon grid of its own, as `m` is already below the horizon.
        if (coreStart <= m && m < missingEnd && loggedBeforeHorizon[i] == 0 && !pauseBeforeHorizon.test(i) &&
            !scheduled.test(i))
            ++summary.missing;
    }
    summary.planned = std::int64_t(plannedMinutes.count());
    summary.paused = std::int64_t(pauseBeforeHorizon.count());
    return summary;
}

TimeSummary& TimeSummary::operator+=(const TimeSummary& other)
{
    worked = saturatingAdd(worked, other.worked);
    recorded = saturatingAdd(recorded, other.recorded);
    planned = saturatingAdd(planned, other.planned);
    paused = saturatingAdd(paused, other.paused);
    parallel = saturatingAdd(parallel, other.parallel);
    pauseConflict = saturatingAdd(pauseConflict, other.pauseConflict);
    missing = saturatingAdd(missing, other.missing);
    unreviewed = saturatingAdd(unreviewed, other.unreviewed);
    return *this;
}

} // namespace kavel
