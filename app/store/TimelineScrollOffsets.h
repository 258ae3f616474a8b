#pragma once

namespace kavel {

// The day and week timelines' scroll positions, in points, kept while another screen borrows
// the timeline (an entry opened from statistics) and put back afterwards.
struct TimelineScrollOffsets {
    double dayVertical = 0;
    double dayHorizontal = 0;
    double weekVertical = 0;
    double weekHorizontal = 0;

    friend bool operator==(const TimelineScrollOffsets&, const TimelineScrollOffsets&) = default;
};

} // namespace kavel
