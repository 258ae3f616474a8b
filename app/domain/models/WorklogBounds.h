#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <vector>

namespace kavel {

// How much one day of the work log holds for the program to show it in full. A backup beyond
// these is refused before it replaces anything; a store that holds more still opens, and the
// timelines draw a day's first blocks up to the bound and count the rest. Far beyond any real
// day: one entry per minute, a title of a long sentence, a note of many pages.
namespace WorklogBounds {

inline constexpr std::size_t blocksPerDay = 1440;
inline constexpr qsizetype titleLength = 1000;
inline constexpr qsizetype noteLength = 100000;

// Day keys from the year 1 to the year 9999, with two days' room for the zones around them:
// the calendars and the date formats work within that range.
inline constexpr double earliestDaySeconds = Date::distantPastSeconds - 2 * 86400.0;
inline constexpr double latestDaySeconds = 253402300800.0 - Date::referenceOffset + 2 * 86400.0;

inline bool holdsDay(Date day)
{
    return std::isfinite(day.seconds) && day.seconds >= earliestDaySeconds && day.seconds <= latestDaySeconds;
}

// What a timeline draws of one day: its first `blocksPerDay` blocks in the order given, and how
// many it leaves out.
struct ShownBlocks {
    std::vector<TimeBlock> blocks;
    std::size_t hidden = 0;
};

inline ShownBlocks shownBlocks(std::vector<TimeBlock> blocks)
{
    ShownBlocks shown;
    if (blocks.size() > blocksPerDay) {
        shown.hidden = blocks.size() - blocksPerDay;
        blocks.resize(blocksPerDay);
    }
    shown.blocks = std::move(blocks);
    return shown;
}

} // namespace WorklogBounds

} // namespace kavel
