#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Date.h"
#include "store/WorklogStoreProperty.h"
#include "timeline/week/WeekEntryPopover.h"
#include "timeline/week/WeekLayout.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace kavel {

class WorklogStore;
class TimelineScrollMemory;
class WeekDayHeaders;
class WeekEntryPopover;
class WeekLanes;
class WeekTimeRail;

// Several days side by side, the week of the selected day or the three days of a multi-day
// presentation, on one minute scale: day headers on top, a time rail, one lane per day with its
// open slots and blocks. A click on a card opens the week entry popover, a double click the day.
class WeekTimelineView final : public QWidget {
    Q_OBJECT
public:
    explicit WeekTimelineView(WorklogStore& store, QWidget* parent = nullptr);
    ~WeekTimelineView() override;

    Date now() const { return m_now; }
    void setNow(Date now);
    void setMinuteHeight(double minuteHeight);
    void setRailWidth(double railWidth);
    void setHeadingHeight(double headingHeight);
    // The wait of a single click for a possible second one.
    void setDelayedCallScheduler(DelayedCallScheduler scheduler);

    const WeekLayout& weekLayout() const { return m_layout; }
    WeekLanes* lanes() const { return m_lanes; }
    WeekDayHeaders* headers() const { return m_headers; }
    QScrollArea* verticalArea() const { return m_vertical; }
    QScrollArea* horizontalArea() const { return m_horizontal; }
    WeekEntryPopover* popover() const { return m_popover; }
    QWidget* backdrop() const { return m_backdrop; }
    // Where the popover's centre goes for the open draft.
    QPointF popoverCentre() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void storeChanged(WorklogStoreProperty property);
    void relayout();
    void placeHeaders();
    void placePopover();
    void syncPopover();

    WorklogStore& m_store;
    Date m_now;
    double m_minuteHeight = 1.15;
    double m_railWidth = 62;
    double m_headingHeight = 82;
    WeekLayout m_layout;

    QWidget* m_headerClip = nullptr;
    WeekDayHeaders* m_headers = nullptr;
    QScrollArea* m_vertical = nullptr;
    QWidget* m_content = nullptr;
    WeekTimeRail* m_rail = nullptr;
    QScrollArea* m_horizontal = nullptr;
    WeekLanes* m_lanes = nullptr;
    TimelineScrollMemory* m_verticalMemory = nullptr;
    TimelineScrollMemory* m_horizontalMemory = nullptr;
    QWidget* m_backdrop = nullptr;
    QPointer<WeekEntryPopover> m_popover;
    bool m_inLayout = false;
};

} // namespace kavel
