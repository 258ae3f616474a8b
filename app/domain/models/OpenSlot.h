#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// What an open slot asks for: unrecorded time inside the working window, or calendar copies
// (listed by block id) still to be reviewed.
struct OpenSlotKind {
    enum class Case { missing, calendarReview };
    Case kase = Case::missing;
    std::vector<QUuid> blockIDs; // calendarReview only

    static OpenSlotKind missing() { return {}; }
    static OpenSlotKind calendarReview(std::vector<QUuid> ids) { return {Case::calendarReview, std::move(ids)}; }
    bool isMissing() const { return kase == Case::missing; }
    bool isCalendarReview() const { return kase == Case::calendarReview; }

    friend bool operator==(const OpenSlotKind&, const OpenSlotKind&) = default;
};

// A stretch of a day that needs the user's attention.
struct OpenSlot {
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    QString hint;
    OpenSlotKind kind;

    // "missing-<start>" or "review-" + the sorted upper-case ids joined with "-".
    QString id() const;

    friend bool operator==(const OpenSlot&, const OpenSlot&) = default;
};

// Another block that a proposed place overlaps.
struct MoveOverlap {
    QUuid blockID;
    QString title;
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    std::int64_t overlapMinutes = 0; // at least 1

    friend bool operator==(const MoveOverlap&, const MoveOverlap&) = default;
};

// What moving a block to a new start would do.
struct MovePreview {
    QUuid blockID;
    QString title;
    std::int64_t originalStart = 0;
    std::int64_t originalEnd = 0;
    std::int64_t proposedStart = 0;
    std::int64_t proposedEnd = 0;
    std::optional<std::int64_t> freeWindowStart; // only when nothing overlaps
    std::optional<std::int64_t> freeWindowEnd;
    std::vector<MoveOverlap> overlaps;
    std::optional<QUuid> adjustablePreviousID;

    friend bool operator==(const MovePreview&, const MovePreview&) = default;
};

} // namespace kavel
