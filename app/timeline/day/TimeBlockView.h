#pragma once

#include "calendar/model/DelayedCall.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "timeline/accessibility/PaintedPart.h"
#include "timeline/day/DragFeedbackCards.h"
#include "timeline/day/InlineNoteEditor.h"
#include "timeline/geometry/DayTimelineGeometry.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QMenu;

namespace kavel {

class BlockReferencesView;
class BlockStatusView;
class SmallBlockButton;
class SteppedAnimation;
class WorklogStore;

// The card of one block on the day canvas, painted: body, accent bar, title, time, the grips for
// moving and resizing, and the hover actions. It selects on a click, opens the expanded editor on
// a double click, answers Return and Escape while focused and carries the block's context menu.
// A drag only previews; the store is asked once, when the pointer is let go.
class TimeBlockView final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    enum class ResizeEdge { top, bottom };
    // (start, end) while a drag runs, (none, none) when it ends.
    using InteractionChange = std::function<void(std::optional<std::int64_t>, std::optional<std::int64_t>)>;

    TimeBlockView(WorklogStore& store, TimeBlock block, MinuteRange visibleRange, double minuteHeight,
                  InteractionChange onInteractionChange, QWidget* parent = nullptr);
    ~TimeBlockView() override;

    const TimeBlock& block() const { return m_block; }
    void setBlock(const TimeBlock& block);
    void setVisibleRange(MinuteRange range);
    void setMinuteHeight(double minuteHeight);
    // The canvas gives the card its column and the top of its block; the card adds its own shift.
    void place(double x, double y, double width);
    // The store's state changed (selection, text mode): the look and the note editor follow.
    void refresh();

    bool selected() const;
    bool moving() const { return m_moving; }
    bool resizing() const { return m_resizing; }
    bool isInteracting() const { return m_moving || m_resizing || m_activeResizeEdge.has_value(); }
    bool hovered() const { return m_hovered; }
    double moveOffset() const { return m_moveOffset; }
    const std::optional<MovePreview>& movePreview() const { return m_movePreview; }
    const std::optional<TimeBlock>& resizePreviewBlock() const { return m_resizePreviewBlock; }
    const TimeBlock& shownBlock() const { return m_resizePreviewBlock ? *m_resizePreviewBlock : m_block; }
    // The card's height without the note editor.
    double cardHeight() const;
    bool noteEditorShown() const;
    DayTimelineGeometry::CardRows rows() const;

    // Where the grips take the pointer, in the card's coordinates.
    QRectF moveHandleRect() const;
    QRectF resizeHandleRect(ResizeEdge edge) const;
    // The grips, the title and the time as elements for assistive technology.
    std::vector<PaintedPart> paintedParts() const override;
    // The grips are met as sliders, each moving a time of the block.
    static constexpr QAccessible::Role handleRole = QAccessible::Slider;
    // A press by assistive technology opens the expanded editor, as a double click does.
    bool opensOnPress() const override { return true; }
    void pressFromAssistiveTechnology() override;
    // What a screen reader says of the card: the title as shown, then its time and status.
    QString spokenName() const;
    QString spokenDetails() const;

    QString titleText() const;
    // titleText() with each reference isolated, for drawing.
    QString drawnTitleText() const;
    QString timeText() const;
    QString tooltipText() const;
    // The context menu's items, for the block as it is now.
    QMenu* buildContextMenu(QWidget* parent);

    // Ends a running drag without asking the store (the pointer was taken away, Escape).
    void cancelDrag();

    QMenu* contextMenuForTest() { return buildContextMenu(this); }
    InlineNoteEditor* noteEditor() const { return m_noteEditor; }
    QWidget* dragCard() const;

    // The card's look for the drag cards and the grips.
    QColor accent() const;

    // The shadow under the card, in the current-time colour; the canvas draws it behind the card.
    struct Shadow {
        double opacity = 0;
        double radius = 0;
        double offsetY = 0;
        friend bool operator==(const Shadow&, const Shadow&) = default;
    };
    Shadow shadow() const;
    // 1.008 while the card is lifted for a move, eased in and out.
    double scale() const;
    // Where the shadow falls, in the canvas's coordinates.
    QRectF shadowBounds() const;
    // The lift of a move and the selection's outline ease over `scheduler`'s frames; without a
    // scheduler, or while `reduceMotion` holds, they change at once.
    void setMotion(DelayedCallScheduler scheduler, std::function<bool()> reduceMotion);
    double moveLift() const { return m_moveLift; }
    double selectionLift() const { return m_selectionLift; }

Q_SIGNALS:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The accessible description and the tooltip, which hold the status words.
    void showStatusTexts();

    enum class Grip { none, body, move, top, bottom };
    Grip gripAt(QPointF point) const;
    void updateHoverGrip(QPointF point);

    void moveChanged(double dy);
    void moveEnded(double dy);
    void resizeChanged(ResizeEdge edge, double dy);
    void resizeEnded(ResizeEdge edge);
    void returnToRest();
    void setInteractingState(bool moving, bool resizing, std::optional<ResizeEdge> edge);
    void report(std::optional<std::int64_t> start, std::optional<std::int64_t> end);

    void openTextModeFocused();
    void relayout();
    void layoutChildren();
    void updateDragCard();
    void syncNoteEditor();
    bool actionsShown() const;
    double titleRowWidth() const;
    QPixmap bodyPixmap(double selection, bool interacting) const;
    void animateLift(double& value, double& goal, SteppedAnimation*& animation, double target, std::chrono::milliseconds duration);
    void updateShadow();

    WorklogStore& m_store;
    TimeBlock m_block;
    MinuteRange m_visibleRange;
    double m_minuteHeight = 1.3;
    InteractionChange m_onInteractionChange;

    double m_x = 0;
    double m_y = 0;
    double m_width = 0;

    double m_moveOffset = 0;
    bool m_moving = false;
    std::optional<MovePreview> m_movePreview;
    bool m_resizing = false;
    std::optional<TimeBlock> m_resizePreviewBlock;
    std::optional<ResizeEdge> m_activeResizeEdge;
    bool m_hovered = false;
    std::optional<ResizeEdge> m_hoveredResizeEdge;
    bool m_moveHandleHovered = false;
    bool m_keyboardFocus = false;
    bool m_wasInteracting = false;

    // The pointer gesture in progress: where it began (global) and on which grip.
    Grip m_pressGrip = Grip::none;
    QPointF m_pressGlobal;
    bool m_dragStarted = false;

    BlockStatusView* m_status = nullptr;
    BlockReferencesView* m_references = nullptr;
    SmallBlockButton* m_textModeButton = nullptr;
    SmallBlockButton* m_acceptButton = nullptr;
    SmallBlockButton* m_removeButton = nullptr;
    QPointer<InlineNoteEditor> m_noteEditor;
    QPointer<MoveDragCard> m_moveCard;
    QPointer<ResizeDragCard> m_resizeCard;

    DelayedCallScheduler m_motionScheduler;
    std::function<bool()> m_reduceMotion;
    double m_moveLift = 0;
    double m_selectionLift = 0;
    double m_moveGoal = 0;
    double m_selectionGoal = 0;
    SteppedAnimation* m_moveAnimation = nullptr;
    SteppedAnimation* m_selectionAnimation = nullptr;
    QRect m_shadowDrawn;
};

} // namespace kavel
