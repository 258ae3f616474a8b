#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// The arithmetic behind quick capture: the range a new quick entry proposes, and how a drag on
// the range bar changes it. Ranges are half-open minutes of day, lower = start, upper = end.
class QuickCaptureLogic {
public:
    QuickCaptureLogic() = delete;

    // What a drag on the range bar acts on.
    enum class Edge { move, start, end };

    static constexpr std::int64_t grid = 5;
    static constexpr std::int64_t minimumLength = 10;
    static constexpr std::int64_t maximumInitialLength = 30;
    static constexpr std::int64_t dayEnd = 1440;
    static constexpr std::int64_t earliestInitialEnd = 10;

    // The latest stretch of at most 30 minutes ending on a 5-minute mark at or before `now` that
    // no block of today covers and that leaves at least 10 free minutes; it starts where the last
    // earlier block ended. When no such stretch exists down to 00:10, the 30 minutes (from 00:00
    // before 00:30) before the first candidate end, blocks or not. `coreStart` is accepted for
    // the caller's sake and takes no part in the result.
    static MinuteRange initialRange(const std::vector<TimeBlock>& blocks, std::int64_t now, std::int64_t coreStart);

    // The range after a drag of `delta` whole minutes (positive = later) from `range` as it was
    // when the drag began: the offset snaps to 5-minute steps, the range stays inside the day and
    // keeps at least 10 minutes. The bounds are not re-aligned to the grid.
    static MinuteRange drag(MinuteRange range, std::int64_t delta, Edge edge);
};

inline constexpr std::array<QuickCaptureLogic::Edge, 3> allQuickCaptureEdges{
    QuickCaptureLogic::Edge::move, QuickCaptureLogic::Edge::start, QuickCaptureLogic::Edge::end};

QString toText(QuickCaptureLogic::Edge edge);
std::optional<QuickCaptureLogic::Edge> quickCaptureEdgeFromText(QStringView text);

} // namespace kavel
