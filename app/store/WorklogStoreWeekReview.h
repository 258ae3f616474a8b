#pragma once

#include "foundation/core/Date.h"
#include "workflows/model/WeekReportContext.h"
#include "workflows/model/WeekReview.h"
#include "workflows/model/WeekReviewSession.h"

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The week review: opening and closing it, its days up to today, and its ways into one day. A view
// over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreWeekReview {
public:
    explicit WorklogStoreWeekReview(WorklogStorePrivate& data) : d(data) {}

    const std::optional<WeekReviewSession>& weekReviewSession() const;
    void setWeekReviewSession(std::optional<WeekReviewSession> session);

    // Starts the review of the selected day's week; only in the week mode and with nothing open.
    void openWeekReview();
    // Back to the week as it was when the review opened.
    void closeWeekReview();
    // The reviewed days up to today; none without a review.
    std::optional<WeekReview> weekReview(Date now) const;
    // The review's ways into one day; each only while the review itself is shown.
    void openWeekReviewGap(const WeekReview::Gap& gap);
    void openWeekReviewEntry(const WeekReview::Entry& entry);
    void fillWeekReviewDay(Date date, Date now);
    // Shows the review again once nothing it opened is shown any more.
    void resumeWeekReviewIfReady();
    void openWeekReviewReport();
    // The week the report shows while the review opened it.
    std::optional<WeekReportContext> weekReportContext() const;
    // Something the review opened is shown: an editor, the fill-in sheet, the calendar review or the report.
    bool weekReviewChildPresented() const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreWeekReview storeWeekReview(WorklogStore& store);
const WorklogStoreWeekReview storeWeekReview(const WorklogStore& store);

} // namespace kavel
