#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <vector>

namespace kavel {

// How much one day of the work log holds for the program to show it in full. Text entered beyond
// the lengths is cut, and the user told; text already stored stays whole. A store or a backup
// that holds more still opens and restores: the timelines draw a day's first blocks up to the
// bound and count the rest, and a long title is drawn elided. Far beyond any real day: one entry
// per minute, a title of a long sentence, a note of many pages.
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

// The first `length` UTF-16 units of `text`, without splitting a surrogate pair.
QString cutToLength(const QString& text, qsizetype length);

// A title or a note of `block` is beyond the lengths above.
inline bool exceeds(const TimeBlock& block)
{
    return block.title.size() > titleLength || block.note.size() > noteLength;
}

// Cuts the titles and notes in `after` to the lengths above, but for a text that some block of
// `before` holds as it is: a text already stored stays whole wherever it goes (a split piece, a
// move to another day). True when a text was cut now, and not merely cut as the block of the same
// id in `before` has it (a calendar copy built again).
bool fitEnteredTexts(const std::vector<TimeBlock>& before, std::vector<TimeBlock>& after);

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
