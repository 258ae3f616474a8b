#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "foundation/core/Date.h"
#include "timeline/model/DayPresentation.h"
#include "timeline/model/TimelineMode.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// Moving between days and views: the timeline's mode and day presentation, the way back to an
// overview, the days shown, the saved scroll offsets and the open-slots panel. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreNavigation {
public:
    explicit WorklogStoreNavigation(WorklogStorePrivate& data) : d(data) {}

    // The timeline's mode and day presentation. Setting either is navigation (below) too: it
    // forgets the way back to an overview and does nothing while a change is open.
    TimelineMode timelineMode() const;
    DayPresentation dayPresentation() const;
    void setTimelineMode(TimelineMode mode);
    void setDayPresentation(DayPresentation presentation);
    const std::optional<Date>& weekReturnDate() const;
    void setWeekReturnDate(std::optional<Date> date);

    // Each of these first settles half-edited work (and does nothing when the user keeps
    // editing), commits the open editor, saves at once and clears the editing state.
    // Selects the date's day, also when it is selected already, and reads its calendar events.
    void selectDay(Date date);
    void navigateDay(int days);
    // The period arrows: a week in the week mode, one working day in the multi-day views, else
    // a day.
    void navigatePeriod(int steps);
    // Opens one day of the week or of a multi-day view, remembering the way back; then the
    // block in the expanded editor, or a new entry for the slot.
    void enterWeekDay(Date date, const std::optional<QUuid>& blockID, const std::optional<OpenSlot>& slot);
    // Back to the overview a day was entered from, or to the week review while one is open.
    void returnToWeek();
    // The back button's help text.
    QString overviewReturnLabel() const;

    // The days the timeline shows: the selected day's week (Monday first) in the week mode, else
    // the days of the day presentation around the selected day.
    std::vector<Date> visibleTimelineDates() const;
    // The minute range of the multi-day timeline: 08:00 to 18:00, widened to the visible days'
    // working windows and to their blocks rounded to whole hours.
    MinuteRange visibleTimelineRange() const;

    // The timelines' scroll offsets and requests.
    double dayScrollOffset() const;
    double dayHorizontalOffset() const;
    double weekScrollOffset() const;
    double weekHorizontalOffset() const;
    const std::optional<Date>& dayTimelineInitializedDate() const;
    const QUuid& dayTimelineNowRequest() const;
    const QUuid& timelineScrollRestoreToken() const;
    void setDayScrollOffset(double offset);
    void setDayHorizontalOffset(double offset);
    void setWeekScrollOffset(double offset);
    void setWeekHorizontalOffset(double offset);
    void setDayTimelineInitializedDate(std::optional<Date> date);
    void setDayTimelineNowRequest(QUuid request);
    void setTimelineScrollRestoreToken(QUuid token);

    // The open-slots panel. The main window's content width in points decides it until the user
    // chooses.
    bool gapsCollapsed() const;
    void adaptGapsPanel(double width);
    void toggleGapsPanel();

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreNavigation storeNavigation(WorklogStore& store);
const WorklogStoreNavigation storeNavigation(const WorklogStore& store);

} // namespace kavel
