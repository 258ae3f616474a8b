#pragma once

#include <QUuid>

#include <cstdint>
#include <optional>

namespace kavel {

// What the day timeline's parts share while the view lives and never persist: the span a card
// reports during a drag, the minute under the pointer while a duplicate is placed, and the card
// under the pointer.
struct DayTimelineState {
    std::optional<std::int64_t> interactionStart;
    std::optional<std::int64_t> interactionEnd;
    std::optional<std::int64_t> duplicateMinute;
    std::optional<QUuid> hoveredBlockID;
};

} // namespace kavel
