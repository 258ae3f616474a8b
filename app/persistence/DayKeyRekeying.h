#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <optional>
#include <vector>

namespace kavel {

// Moves day keys from the zone they were written in to the calendar in use: a key becomes the
// start of the same calendar day in the target. A long log has thousands of keys and each
// conversion through the calendars costs a few microseconds, so a key whose zones keep one UTC
// offset for days around it moves by arithmetic; the others (near a transition, off the whole
// second, outside the span given) go through the calendars. Both ways give the same key.
class DayKeyRekeying {
public:
    // The keys between `first` and `last` take the quick way.
    DayKeyRekeying(Calendar source, Calendar target, Date first, Date last);

    // Throws BackupError::invalid for a key without a calendar day and for a day the target skipped.
    Date operator()(Date key) const;

private:
    // The UTC offsets of one zone over the span: `offsets[i]` holds from `changes[i - 1]` (from
    // the span's start for i = 0) up to `changes[i]`, all in Unix seconds.
    struct Offsets {
        std::vector<qint64> changes;
        std::vector<int> offsets;
        qint64 spanStart = 0;
        qint64 spanEnd = 0;
        // The offset at `instant` when it holds throughout `reach` seconds either side.
        std::optional<int> fixedAround(qint64 instant, qint64 reach) const;
    };
    static Offsets offsetsOf(const QTimeZone& zone, qint64 from, qint64 to);

    Calendar m_source;
    Calendar m_target;
    Offsets m_sourceOffsets;
    Offsets m_targetOffsets;
};

} // namespace kavel
