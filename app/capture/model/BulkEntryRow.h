#pragma once

#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace kavel {

// One editable line of the bulk fill-in: an open-time row (no original) for a stretch of
// unrecorded time, or a calendar row standing for one calendar copy. `id`, `original` and the
// initial minutes never change; the sheet edits the texts and `confirmActual`.
struct BulkEntryRow {
    // A calendar row carries its copy's id, an open-time row a new one.
    QUuid id;
    std::optional<TimeBlock> original;
    std::int64_t initialStart = 0;
    std::int64_t initialEnd = 0;
    QString title;
    QString note;
    // Clock texts as typed.
    QString start;
    QString end;
    // The calendar event took place and is to become logged work.
    bool confirmActual = false;

    // A fresh open-time row for the minutes [start, end).
    static BulkEntryRow openTime(std::int64_t start, std::int64_t end);
    // A row for the calendar copy `block`, with its texts and times.
    static BulkEntryRow calendar(const TimeBlock& block);

    // The user changed something: the switch, the trimmed title or note, or a time that no longer
    // reads as the initial minute.
    bool isModified() const;
    // Why a modified row cannot be applied, in the current interface language; none otherwise.
    std::optional<QString> validationMessage() const;
    // The block a modified, valid row becomes.
    std::optional<TimeBlock> candidate() const;
    // The row's part of the sheet's per-row object names: "missing-<start>" or "calendar-<id>".
    QString fieldIdentifier() const;
    // Minutes a row must span: 10, or a shorter calendar copy's own length (at least 1).
    std::int64_t minimumLength() const;

    friend bool operator==(const BulkEntryRow&, const BulkEntryRow&) = default;
};

} // namespace kavel
