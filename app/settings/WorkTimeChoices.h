#pragma once

#include "domain/models/WorkSchedule.h"

#include <cstdint>
#include <vector>

namespace kavel {

// The rules behind the work-time pane's pickers: which window the core hours show, which minutes
// each picker offers, and what a picked minute makes of a window. Minutes of the day on a grid
// of 15; every window keeps at least 30 minutes.
class WorkTimeChoices {
public:
    WorkTimeChoices() = delete;

    static constexpr std::int64_t minimumLength = 30;

    // Monday's window of the schedule, else the window of its lowest weekday number, else the
    // fallback core hours.
    static WorkWindow selectedWindow(const EffectiveWorkSchedule& schedule, std::int64_t coreStart,
                                     std::int64_t coreEnd);

    // The starts up to 30 minutes before the end (0 at least), on the grid.
    static std::vector<std::int64_t> startGrid(const WorkWindow& window);
    // The ends from 30 minutes after the start up to 24:00, in steps of 15 from there.
    static std::vector<std::int64_t> endGrid(const WorkWindow& window);
    // The core-hours pickers also offer the shown value.
    static std::vector<std::int64_t> startOptions(const WorkWindow& selected);
    static std::vector<std::int64_t> endOptions(const WorkWindow& selected);

    // A core start pushes the end out, a core end pulls the start in.
    static WorkWindow pushedEnd(const WorkWindow& shown, std::int64_t start);
    static WorkWindow pulledStart(const WorkWindow& shown, std::int64_t end);
    // A weekday's or a single day's start stays 30 minutes before its end; its end 30 after its start.
    static WorkWindow limitedStart(const WorkWindow& window, std::int64_t start);
    static WorkWindow raisedEnd(const WorkWindow& window, std::int64_t end);
};

} // namespace kavel
