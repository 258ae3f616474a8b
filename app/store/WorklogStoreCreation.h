#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/RecentActivity.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// New entries on the selected day: from templates, durations, recent activities and open slots. A
// view over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreCreation {
public:
    explicit WorklogStoreCreation(WorklogStorePrivate& data) : d(data) {}

    // The clock of entry completions; the environment's clock unless replaced.
    const std::function<Date()>& completionNow() const;
    void setCompletionNow(std::function<Date()> completionNow);

    // Each opens a new pending change on the selected day where the store finds room, and returns
    // the new candidate's id; none when nothing opened (no gap, or the user kept editing).
    // A template dropped onto the timeline (`anchorToGapStart`) stays where it was dropped when it
    // lands on occupied time, cut out of a single host block that has room on both sides.
    std::optional<QUuid> createFromTemplate(const QuickTemplate& quickTemplate, std::int64_t requestedStart,
                                            MinuteRange visibleRange, bool anchorToGapStart, bool focusTitle);
    // An untitled entry of `minutes`.
    std::optional<QUuid> createQuickDuration(std::int64_t minutes, std::int64_t requestedStart,
                                             MinuteRange visibleRange);
    // The activity as suggested now (at least 10 minutes, with its note); none while busy or when
    // it is no longer suggested.
    std::optional<QUuid> createFromRecentActivity(const RecentActivity& activity, Date now);
    // Missing time opens an untitled entry over the slot (at least 10 minutes, never past 24:00);
    // calendar copies to review open the calendar review.
    void createFromSlot(const OpenSlot& slot);
    // Where new entries are wished on the selected day: now on today, else the day's work window
    // start, else the core start.
    std::int64_t defaultRequestedStart(Date now) const;
    // The minutes the day timeline shows for the selected day: its work window (else the core
    // hours) and its blocks widened to whole hours, now on today, and always 08:00 to 18:00.
    MinuteRange visibleRange(Date now) const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreCreation storeCreation(WorklogStore& store);
const WorklogStoreCreation storeCreation(const WorklogStore& store);

} // namespace kavel
