#pragma once

#include "calendar/model/DelayedCall.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/TimeBlock.h"
#include "domain/timeline/TimelineColumn.h"
#include "foundation/core/Date.h"
#include "timeline/day/DayTimelineState.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class QMimeData;

namespace kavel {

class DayGuidanceCard;
class DuplicatePlacementOverlay;
class TimeBlockView;
class WorklogStore;

// The drawing surface of the day: background, the work window's tint, the 15-minute grid, the
// line of the current time and one card per block; the duplicate placement and, on an empty
// day, the guidance card lie above. A double click on empty space starts an entry; dropped
// template and open-slot texts become entries.
class DayCanvas final : public QWidget {
    Q_OBJECT
public:
    DayCanvas(WorklogStore& store, DayTimelineState& state, QWidget* parent = nullptr);
    ~DayCanvas() override;

    // Lays the canvas out for the blocks, range, width and columns the view computed; cards are
    // kept by block id, so a card in the middle of a drag lives on. `below` is room under the
    // day's last minute for what hangs below a card there (an open note editor).
    void layoutDay(const std::vector<TimeBlock>& blocks, MinuteRange range, double width,
                   const QHash<QUuid, TimelineColumn>& columns, Date now, double minuteHeight, int below = 0);
    // The store's selection or editing changed: cards follow without a new layout.
    void refreshCards();

    // Handles a dropped text at a point of the canvas; false when the drop is refused.
    bool dropText(const QMimeData& mime, QPointF point);

    // Places another widget where the empty day's guidance goes; null restores the built-in card.
    void setGuidance(QWidget* guidance);
    QWidget* guidance() const;

    // The frames the cards' lift and selection ease over, and the window's wish for less motion.
    void setMotion(DelayedCallScheduler scheduler, std::function<bool()> reduceMotion);

    TimeBlockView* card(const QUuid& id) const;
    std::vector<TimeBlockView*> cards() const;
    DuplicatePlacementOverlay* duplicateOverlay() const { return m_overlay; }
    MinuteRange range() const { return m_range; }
    double minuteHeight() const { return m_minuteHeight; }
    bool isToday() const;
    // The minute of the current-time line, in the store's calendar; none on another day.
    std::optional<std::int64_t> currentMinute() const;

    std::function<void(std::optional<std::int64_t>, std::optional<std::int64_t>)> interactionChanged;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void syncCards(const std::vector<TimeBlock>& blocks, const QHash<QUuid, TimelineColumn>& columns);
    void restack();
    void placeGuidance();
    void syncOverlay();
    void retireCard(TimeBlockView* card);
    void paintShadows(QPainter& p, const QRect& dirty);
    // The card whose top grip reaches over the point from below; the grip stands 5 points above
    // its card, where the canvas, not the card, takes the pointer.
    TimeBlockView* topGripAbove(QPointF point) const;
    void forward(TimeBlockView* card, QMouseEvent* event);

    WorklogStore& m_store;
    DayTimelineState& m_state;
    MinuteRange m_range{480, 1080};
    double m_width = 200;
    double m_minuteHeight = 1.3;
    Date m_now;
    bool m_tearingDown = false;
    QHash<QUuid, TimeBlockView*> m_cards;
    std::vector<QUuid> m_order;
    DuplicatePlacementOverlay* m_overlay = nullptr;
    DayGuidanceCard* m_builtInGuidance = nullptr;
    QPointer<QWidget> m_guidance;
    DelayedCallScheduler m_motionScheduler;
    std::function<bool()> m_reduceMotion;
    QPointer<TimeBlockView> m_gripPress;
};

} // namespace kavel
