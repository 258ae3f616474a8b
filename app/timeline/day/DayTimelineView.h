#pragma once

#include "calendar/model/DelayedCall.h"
#include "domain/models/MinuteRange.h"
#include "foundation/core/Date.h"
#include "store/WorklogStoreProperty.h"
#include "timeline/day/DayTimelineState.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace kavel {

class WorklogStore;
class DayCanvas;
class DayHourRail;
class TimeBlockView;
class TimelineScrollMemory;

// The selected day of a store on a vertical minute scale: a header with the shown range and the
// "now" button, the hour rail, and the canvas with one card per block in a sideways-scrolling
// area. It chooses the scroll position of a newly shown day, jumps to the current time on
// request and brings a newly added entry into view; the scroll offsets live in the store.
class DayTimelineView final : public QWidget {
    Q_OBJECT
public:
    explicit DayTimelineView(WorklogStore& store, QWidget* parent = nullptr);
    ~DayTimelineView() override;

    WorklogStore& store() const { return m_store; }
    Date now() const { return m_now; }
    // The window's clock renews it; the current-time line and the anchors move, nothing scrolls.
    void setNow(Date now);
    double minuteHeight() const { return m_minuteHeight; }
    void setMinuteHeight(double minuteHeight);
    // The waits before the initial scroll and before bringing a new entry into view.
    // Also the frames over which the cards ease.
    void setDelayedCallScheduler(DelayedCallScheduler scheduler);
    // The window's reduce-motion setting: the cards then change their look at once.
    void setReduceMotion(std::function<bool()> reduceMotion);
    // Puts another widget (the demo offer, say) in the empty day's guidance place; null gives
    // back the built-in guidance card.
    void setEmptyDayGuidance(QWidget* guidance);
    QWidget* emptyDayGuidance() const;
    // Opens the Settings window; the guidance card's calendar link calls it.
    void setOpenSettings(std::function<void()> open);

    const DayTimelineState& state() const { return m_state; }
    MinuteRange range() const { return m_range; }
    double canvasWidth() const;
    bool isToday() const;
    // The minute each scroll anchor marks.
    std::optional<std::int64_t> nowAnchorMinute() const;
    std::optional<std::int64_t> dayFocusAnchorMinute() const;
    std::optional<std::int64_t> entryFocusAnchorMinute() const;

    DayCanvas* canvas() const { return m_canvas; }
    DayHourRail* rail() const { return m_rail; }
    QScrollArea* verticalArea() const { return m_vertical; }
    QScrollArea* horizontalArea() const { return m_horizontal; }
    TimeBlockView* card(const QUuid& id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void storeChanged(WorklogStoreProperty property);
    void relayout();
    void layOutOnce();
    void retranslate();
    // The jump button's text is a token of the look, taken again whenever the view's look changes.
    void tintNowButton();
    void updateRail();
    void scheduleInitialPosition();
    void jumpToNow();
    void bringNewEntryIntoView();
    // The open note editor and its card, scrolled into view when the text mode opens.
    void bringNoteEditorIntoView();
    void centerOn(std::int64_t minute);
    void scrollToTop();
    void keepGuidanceInView();
    // Scrolls the least that shows the part (a child of the content) whole, with a margin; its
    // top first when it is taller than the view.
    void showWhole(const QWidget& part);
    bool showsTimelineSection() const;

    WorklogStore& m_store;
    Date m_now;
    double m_minuteHeight = 1.3;
    DelayedCallScheduler m_schedule;
    std::function<bool()> m_reduceMotion;
    DayTimelineState m_state;
    MinuteRange m_range{480, 1080};

    QLabel* m_rangeLabel = nullptr;
    QPushButton* m_nowButton = nullptr;
    QLabel* m_hint = nullptr;
    // Says how many blocks of the day are not drawn, beyond the bound; hidden when none.
    QLabel* m_hiddenLabel = nullptr;
    std::size_t m_hiddenBlocks = 0;
    QScrollArea* m_vertical = nullptr;
    QWidget* m_content = nullptr;
    DayHourRail* m_rail = nullptr;
    QScrollArea* m_horizontal = nullptr;
    // The sideways bar of the canvas' area, kept under the visible part of the day: the area's
    // own bar would sit below the day's last hour, out of sight.
    QScrollBar* m_sideways = nullptr;
    DayCanvas* m_canvas = nullptr;
    TimelineScrollMemory* m_verticalMemory = nullptr;
    TimelineScrollMemory* m_horizontalMemory = nullptr;

    std::unique_ptr<DelayedCall> m_initialTask;
    std::unique_ptr<DelayedCall> m_entryTask;
    std::optional<QUuid> m_feedbackKey;
    Date m_shownDate;
    bool m_shownOnce = false;
    bool m_inLayout = false;
};

} // namespace kavel
