#pragma once

#include "workflows/reports/OverlayParts.h"

#include "foundation/core/Date.h"
#include "workflows/model/WeekReview.h"

#include <optional>

namespace kavel {

class WorklogStore;

// The week-close review: figures, gaps, entries to review and time hints of the running review's
// week, each with its way into the day. Holds no data: it is rebuilt from
// WorklogStoreWeekReview::weekReview(now) whenever the log, the review, the calendar connection or the
// language changes, and shows nothing without a review.
class WeekReviewView final : public OverlayHost {
public:
    WeekReviewView(WorklogStore& store, Date now, QWidget* parent = nullptr);

    // The window's clock moved on.
    void setNow(Date now);

private:
    void rebuild();
    void replaceKeepingPlace(WorklogOverlay* overlay);
    QString calendarStatus() const;
    QString dayLabel(Date date) const;
    QWidget* metrics(const WeekReview& review);
    QWidget* gapCard(const WeekReview::Gap& gap, bool firstOfDay);
    QWidget* entryCard(const WeekReview::Entry& entry);
    QWidget* hintCard(const WeekReview::Hint& hint);
    QWidget* actions();

    // What the sheet shows, to tell a refresh that changes nothing.
    struct Shown {
        WeekReview review;
        QString calendarStatus;
        QString language;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    WorklogStore& m_store;
    Date m_now;
    std::optional<Shown> m_shown;
};

} // namespace kavel
