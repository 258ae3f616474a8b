#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "domain/timeline/TimelineColumn.h"

#include <QHash>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kavel {

// The day timeline's arithmetic between minutes and points, kept apart from the widgets so that
// every rule can be checked without drawing. Minutes are minutes of day; `lower` is the minute at
// the canvas's top edge.
namespace DayTimelineGeometry {

inline constexpr double railWidth = 58;
inline constexpr double headerHeight = 32;
// The room beside the canvas: the rail and a margin for the scroll bar.
inline constexpr double besideCanvas = 70;
inline constexpr double minimumCardHeight = 18;
inline constexpr double noteEditorExtra = 100;

double yOf(std::int64_t minute, std::int64_t lower, double minuteHeight);
// The minute under a point `y` below the top, truncated toward zero.
std::int64_t minuteAt(double y, std::int64_t lower, double minuteHeight);
// A vertical drag distance as whole minutes in steps of 5: the minutes it spans, truncated,
// then the nearest multiple of 5, so a block first moves once the pointer covered 3 minutes.
std::int64_t dragDelta(double dy, double minuteHeight);

// The largest column count of the day; none when no block has a positive length.
std::optional<std::int64_t> widestCluster(const QHash<QUuid, TimelineColumn>& columns);
// The canvas never gets narrower than room for the widest cluster's cards side by side.
double canvasWidth(double viewWidth, std::optional<std::int64_t> widestCluster);

// A card's horizontal place in the canvas: its left edge and width.
struct CardSpan {
    double x = 0;
    double width = 0;
    friend bool operator==(const CardSpan&, const CardSpan&) = default;
};
CardSpan cardSpan(double canvasWidth, std::optional<TimelineColumn> column);
double cardHeight(std::int64_t startMinute, std::int64_t endMinute, double minuteHeight);
// How far an open note editor below the block's card, with a margin for its shadow, reaches past
// the bottom of the day (a lane `laneHeight` tall); 0 when it ends inside it.
double noteEditorOverhang(const TimeBlock& block, std::int64_t lower, double minuteHeight, double laneHeight);

// What a card of height h and width w has room for.
struct CardRows {
    bool timeRow = false;        // the time below the title
    bool timeBeside = false;     // a low but wide card shows its time right of the title
    bool calendarWord = false;   // "Calendar" after the time, for calendar copies
    bool references = false;
    bool compactReferences = false;
    bool actions = false;
    bool topAligned = false;
    double topPadding = 0;
    double titleSize = 13;
    friend bool operator==(const CardRows&, const CardRows&) = default;
};
CardRows cardRows(double height, double width, BlockKind kind);

// The entry a double-click at `minute` (already snapped) starts: 30 minutes, never past 24:00.
std::pair<std::int64_t, std::int64_t> doubleClickEntry(std::int64_t minute);
// The add button's entry from its wished start.
std::pair<std::int64_t, std::int64_t> addButtonEntry(std::int64_t start);
// Where a duplicate of `duration` minutes shows (and is placed) for a wished start: inside the range.
std::int64_t duplicateStart(std::int64_t wished, MinuteRange range, std::int64_t duration);
// The minute that brings a selected block into view: a little after its start.
std::int64_t entryFocusMinute(const TimeBlock& block);
// The rail's labelled minutes: every 60 minutes from `lower`, `upper` included when on the step.
std::vector<std::int64_t> railTicks(MinuteRange range);
// The grid's minutes: every 15 minutes from `lower`, `upper` included when on the step.
std::vector<std::int64_t> gridMinutes(MinuteRange range);
// The guidance card's top: below the anchor line, never closer than 35 points to the top.
double guidanceTop(std::int64_t anchorMinute, std::int64_t lower, double minuteHeight);

// The floating drag cards sit below a card near the range's top, else above it.
double moveCardOffset(std::int64_t proposedStart, std::int64_t lower, double cardHeight);
double resizeCardOffset(std::int64_t shownStart, std::int64_t lower, double cardHeight);

} // namespace DayTimelineGeometry

} // namespace kavel
