#pragma once

#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "foundation/core/Date.h"
#include "store/TimelineScrollOffsets.h"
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
// overview, the days shown, the saved scroll offsets and the open-slots panel. One per store, which
// holds it; reached through storeNavigation (see WorklogStore.h).
class WorklogStoreNavigation {
public:
    explicit WorklogStoreNavigation(WorklogStorePrivate& store) : m_store(store) {}
    WorklogStoreNavigation(const WorklogStoreNavigation&) = delete;
    WorklogStoreNavigation& operator=(const WorklogStoreNavigation&) = delete;

    // The timeline's mode and day presentation. Setting either is navigation (below) too: it
    // forgets the way back to an overview and does nothing while a change is open.
    TimelineMode timelineMode() const { return m_timelineMode; }
    DayPresentation dayPresentation() const { return m_dayPresentation; }
    void setTimelineMode(TimelineMode mode);
    void setDayPresentation(DayPresentation presentation);
    // The week mode and the multi-day presentations show more than one day.
    bool timelineShowsSeveralDays() const;

    const std::optional<Date>& weekReturnDate() const { return m_weekReturnDate; }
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

    // For the week review, whose callers settled what the setters above settle: one day on its
    // own, and back to a week with its scroll position, neither with a way back to an overview.
    void showSingleDay();
    void showWeek(Date origin, double verticalOffset, double horizontalOffset);

    // The days the timeline shows: the selected day's week (Monday first) in the week mode, else
    // the days of the day presentation around the selected day.
    std::vector<Date> visibleTimelineDates() const;
    // The minute range of the multi-day timeline: 08:00 to 18:00, widened to the visible days'
    // working windows and to their blocks rounded to whole hours.
    MinuteRange visibleTimelineRange() const;

    // The timelines' scroll offsets and requests.
    double dayScrollOffset() const { return m_dayScrollOffset; }
    double dayHorizontalOffset() const { return m_dayHorizontalOffset; }
    double weekScrollOffset() const { return m_weekScrollOffset; }
    double weekHorizontalOffset() const { return m_weekHorizontalOffset; }
    const std::optional<Date>& dayTimelineInitializedDate() const { return m_dayTimelineInitializedDate; }
    const QUuid& dayTimelineNowRequest() const { return m_dayTimelineNowRequest; }
    const QUuid& timelineScrollRestoreToken() const { return m_timelineScrollRestoreToken; }
    void setDayScrollOffset(double offset);
    void setDayHorizontalOffset(double offset);
    void setWeekScrollOffset(double offset);
    void setWeekHorizontalOffset(double offset);
    void setDayTimelineInitializedDate(std::optional<Date> date);
    void setDayTimelineNowRequest(QUuid request);
    void setTimelineScrollRestoreToken(QUuid token);
    // All four offsets; putting them back asks the timelines to scroll there.
    TimelineScrollOffsets scrollOffsets() const;
    void restoreScrollOffsets(const TimelineScrollOffsets& offsets);

    // The open-slots panel. The main window's content width in points decides it until the user
    // chooses.
    bool gapsCollapsed() const { return m_gapsCollapsed; }
    void adaptGapsPanel(double width);
    void toggleGapsPanel();
    // Opens the panel again without taking the user's choice away (a reset of the log).
    void expandGapsPanel();

private:
    WorklogStorePrivate& m_store;
    TimelineMode m_timelineMode = TimelineMode::day;
    DayPresentation m_dayPresentation = DayPresentation::single;
    TimelineMode m_overviewReturnMode = TimelineMode::week;
    DayPresentation m_overviewReturnPresentation = DayPresentation::single;
    std::optional<Date> m_weekReturnDate;
    double m_dayScrollOffset = 0;
    double m_dayHorizontalOffset = 0;
    double m_weekScrollOffset = 0;
    double m_weekHorizontalOffset = 0;
    std::optional<Date> m_dayTimelineInitializedDate;
    QUuid m_dayTimelineNowRequest = QUuid::createUuid();
    QUuid m_timelineScrollRestoreToken = QUuid::createUuid();
    bool m_gapsCollapsed = false;
    bool m_gapsManuallyChosen = false;
};

// The navigation of a store; of a const store, one that only reads.
WorklogStoreNavigation& storeNavigation(WorklogStore& store);
const WorklogStoreNavigation& storeNavigation(const WorklogStore& store);

} // namespace kavel
