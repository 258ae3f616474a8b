#pragma once

#include "foundation/core/Date.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace kavel {

class WorklogStore;

// Why the selected day has nothing open, as the guidance card tells it: the first of these
// reasons that holds, in this order.
enum class EmptyDayState { unsaved, futureDay, plannedToCheck, noWorkingHours, timeStillOpen, complete, notBegun, upToDate };

struct EmptyDayGuidanceContent {
    EmptyDayState state = EmptyDayState::upToDate;
    QString symbol;
    // Catalogue keys.
    QString title;
    QString message;
    // The calendar copy or planned block "Eintrag prüfen" opens; none leaves the button out.
    std::optional<QUuid> reviewBlock;
    // Recorded time exists: the report is offered and adding loses its prominence.
    bool hasRecorded = false;

    // The card for the store's selected day at `now`.
    static EmptyDayGuidanceContent make(const WorklogStore& store, Date now);

    friend bool operator==(const EmptyDayGuidanceContent&, const EmptyDayGuidanceContent&) = default;
};

} // namespace kavel
