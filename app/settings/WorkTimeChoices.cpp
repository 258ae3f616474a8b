/*
 * Computes the minutes the work-time pickers offer and the window that results from a pick.
 * Nothing is stored here: a caller passes in a window or schedule and gets new values back. The
 * grids leave room for the minimum length, and the four adjusting methods restore it after a pick,
 * by moving either the opposite edge or the picked one.
 */
#include "settings/WorkTimeChoices.h"

#include <algorithm>

namespace kavel {

namespace {

constexpr std::int64_t step = 15;
constexpr std::int64_t dayEnd = 1440;

// Takes the list by value and returns it with the value in sorted position, or unchanged if it was
// there already. 487 in 480, 495 gives 480, 487, 495.
std::vector<std::int64_t> with(std::vector<std::int64_t> values, std::int64_t value)
{
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.insert(std::upper_bound(values.begin(), values.end(), value), value);
    return values;
}

} // namespace

WorkWindow WorkTimeChoices::selectedWindow(const EffectiveWorkSchedule& schedule, std::int64_t coreStart,
                                           std::int64_t coreEnd)
{
    const auto& windows = schedule.windowsByWeekday;
    if (const auto monday = windows.find(2); monday != windows.end())
        return monday->second;
    if (!windows.empty())
        return windows.begin()->second;
    return WorkWindow{coreStart, coreEnd};
}

std::vector<std::int64_t> WorkTimeChoices::startGrid(const WorkWindow& window)
{
    std::vector<std::int64_t> starts;
    // An end of 1020 allows starts up to 990. An end of 20 would give -10, so the clamp leaves
    // midnight as the single choice.
    const std::int64_t last = std::max<std::int64_t>(0, window.endMinute - minimumLength);
    for (std::int64_t minute = 0; minute <= last; minute += step)
        starts.push_back(minute);
    return starts;
}

std::vector<std::int64_t> WorkTimeChoices::endGrid(const WorkWindow& window)
{
    std::vector<std::int64_t> ends;
    // Counts from the window's own start, so a start of 487 offers 517, 532 and so on. A start
    // after 1410 gives an empty list.
    for (std::int64_t minute = window.startMinute + minimumLength; minute <= dayEnd; minute += step)
        ends.push_back(minute);
    return ends;
}

std::vector<std::int64_t> WorkTimeChoices::startOptions(const WorkWindow& selected)
{
    return with(startGrid(selected), selected.startMinute);
}

std::vector<std::int64_t> WorkTimeChoices::endOptions(const WorkWindow& selected)
{
    return with(endGrid(selected), selected.endMinute);
}

WorkWindow WorkTimeChoices::pushedEnd(const WorkWindow& shown, std::int64_t start)
{
    // The picked start stands: 1000 on a window of 540 to 1020 moves the end to 1030, while 600
    // leaves it at 1020.
    return {start, std::max(shown.endMinute, start + minimumLength)};
}

WorkWindow WorkTimeChoices::pulledStart(const WorkWindow& shown, std::int64_t end)
{
    return {std::min(shown.startMinute, end - minimumLength), end};
}

WorkWindow WorkTimeChoices::limitedStart(const WorkWindow& window, std::int64_t start)
{
    // The end stands and the pick gives way: 1005 on a window of 540 to 1020 becomes 990.
    return {std::min(start, window.endMinute - minimumLength), window.endMinute};
}

WorkWindow WorkTimeChoices::raisedEnd(const WorkWindow& window, std::int64_t end)
{
    return {window.startMinute, std::max(end, window.startMinute + minimumLength)};
}

} // namespace kavel
