/*
 * Shows one block as a card on the day canvas and turns pointer and key input into changes in the
 * store. A press picks a grip, moves past a threshold become a move or resize preview, and the
 * release clears the preview before sending the result to the store. Until then m_block stays as
 * it was, and relayout() derives position, height, children, drag card and shadow from it and the
 * preview. Selection, text mode and pending changes are read from the store each time, so
 * refresh() must run after they change.
 */
#include "timeline/day/TimeBlockView.h"

#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/BlockReferencesView.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "timeline/accessibility/PaintedPartAccessible.h"
#include "timeline/day/DragFeedbackCards.h"
#include "timeline/day/InlineNoteEditor.h"
#include "timeline/day/SmallBlockButton.h"
#include "timeline/day/TimeBlockCardMetrics.h"
#include "timeline/motion/SteppedAnimation.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/BlockStatusView.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace {

namespace G = DayTimelineGeometry;

using namespace TimeBlockCardMetrics;

// Pixels the pointer must travel before a press counts as a drag. A shorter travel on the move
// grip stays a click that selects the card, while an edge reacts from the first full pixel.
constexpr double dragThresholdMove = 5;
constexpr double dragThresholdResize = 1;

QString timeSpan(std::int64_t start, std::int64_t end)
{
    return TimelineLogic::format(start) + QChar(0x2013) + TimelineLogic::format(end);
}

} // namespace

QFont TimeBlockCardMetrics::timeFont()
{
    QFont f = systemFont(11, QFont::Medium);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// The status view and the three buttons must exist before setBlock runs, since its relayout places
// them without null checks. The button actions read m_block when clicked, so they act on the block
// the card holds then.
TimeBlockView::TimeBlockView(WorklogStore& store, TimeBlock block, MinuteRange visibleRange, double minuteHeight,
                             InteractionChange onInteractionChange, QWidget* parent)
    : QWidget(parent), m_store(store), m_block(std::move(block)), m_visibleRange(visibleRange),
      m_minuteHeight(minuteHeight), m_onInteractionChange(std::move(onInteractionChange))
{
    installPaintedPartAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    m_status = new BlockStatusView(m_block, false, this);
    // The marks lie on top of the card; letting the pointer through keeps presses and double
    // clicks on them working as on the card.
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textModeButton = new SmallBlockButton(QStringLiteral("text.alignleft"), l10n(u"Textmodus"),
                                            [this] { openTextModeFocused(); }, this);
    m_textModeButton->setObjectName(QStringLiteral("blockActionTextMode"));
    m_acceptButton = new SmallBlockButton(
        QStringLiteral("arrow.turn.down.left"), l10n(u"Ins Worklog übernehmen"),
        [this] { storeBlockEdits(m_store).acceptCalendarBlock(m_block.id, false); }, this);
    m_acceptButton->setObjectName(QStringLiteral("blockActionAccept"));
    m_removeButton = new SmallBlockButton(
        QStringLiteral("xmark"), l10n(u"Entfernen"), [this] { storeBlockEdits(m_store).removeBlock(m_block.id); },
        this);
    m_removeButton->setObjectName(QStringLiteral("blockActionRemove"));
    setBlock(m_block);
    // The status words are in the interface language.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &TimeBlockView::showStatusTexts);
    // A card that appears selected shows it at once; only later changes ease.
    m_selectionLift = m_selectionGoal = selected() ? 1 : 0;
}

TimeBlockView::~TimeBlockView()
{
    // A card taken away mid-drag leaves no drag behind.
    if (isInteracting())
        storeActivity(m_store).setIsInteracting(false);
    // The drag cards are children of the canvas, so Qt would not delete them together with this
    // card. A card that was never dragged has null pointers here, and deleting those does nothing.
    delete m_moveCard.data();
    delete m_resizeCard.data();
}

// Takes over a new state of the block and refreshes what depends on it. The references view exists
// only while the title or note holds references: it is made with the first one, updated in place,
// and deleted with the last.
void TimeBlockView::setBlock(const TimeBlock& block)
{
    m_block = block;
    setObjectName(QStringLiteral("timeBlock-") + block.title);
    setAccessibleName(spokenName());
    showStatusTexts();
    m_status->setBlock(block);
    // The newline keeps the end of the title and the start of the note from running together into
    // one word.
    const auto refs = ReferenceCodec::references(QString(block.title + u'\n' + block.note));
    if (refs.empty()) {
        delete m_references;
        m_references = nullptr;
    } else if (!m_references) {
        m_references = new BlockReferencesView(
            refs, rows().compactReferences, [this](const WorklogReference& r) { return storeReferenceColor(m_store, r); },
            [this](const WorklogReference& r) { openReferenceInSearch(m_store, r); }, this);
    } else {
        m_references->setReferences(refs);
    }
    // Needed even when only the times changed, because position and height follow from them. It
    // also shows a references view just created, as Qt leaves a child added to a visible parent
    // hidden until asked.
    relayout();
}

// Needs no relayout, as the resting place comes from place(); the range matters to the next drag
// step and to where the drag card sits.
void TimeBlockView::setVisibleRange(MinuteRange range)
{
    m_visibleRange = range;
}

void TimeBlockView::setMinuteHeight(double minuteHeight)
{
    m_minuteHeight = minuteHeight;
    relayout();
}

// Takes the card's resting place, without any drag. The drag's shift is added in relayout(), so
// the canvas may call this in the middle of a move without losing it.
void TimeBlockView::place(double x, double y, double width)
{
    m_x = x;
    m_y = y;
    m_width = width;
    relayout();
}

// Brings the card in line with the store. The note editor is synced before relayout, since
// relayout is what gives a new editor its place.
void TimeBlockView::refresh()
{
    animateLift(m_selectionLift, m_selectionGoal, m_selectionAnimation, selected() ? 1 : 0, std::chrono::milliseconds(140));
    syncNoteEditor();
    relayout();
    update();
}

bool TimeBlockView::selected() const
{
    return storeSelection(m_store).selectedBlockID() && *storeSelection(m_store).selectedBlockID() == m_block.id;
}

// Height of the card proper, without the note editor below it. It is measured on the shown block,
// so it follows the preview during a resize.
double TimeBlockView::cardHeight() const
{
    const TimeBlock& shown = shownBlock();
    return G::cardHeight(shown.startMinute, shown.endMinute, m_minuteHeight);
}

// An edge drag hides the editor, because the card's bottom edge, which the editor hangs from, is
// then moving.
bool TimeBlockView::noteEditorShown() const
{
    return storeEditors(m_store).editingBlockID() && *storeEditors(m_store).editingBlockID() == m_block.id &&
           !m_resizing && !m_activeResizeEdge;
}

DayTimelineGeometry::CardRows TimeBlockView::rows() const
{
    return G::cardRows(cardHeight(), m_width, m_block.kind);
}

// A title made only of spaces counts as missing and gets the placeholder, which drawnTitleText()
// uses as well.
QString TimeBlockView::titleText() const
{
    if (m_block.title.trimmed().isEmpty())
        return l10n(u"Ohne Titel");
    return ReferenceCodec::plainText(m_block.title);
}

QString TimeBlockView::drawnTitleText() const
{
    if (m_block.title.trimmed().isEmpty())
        return titleText();
    return ReferenceCodec::drawnText(m_block.title);
}

QString TimeBlockView::timeText() const
{
    return timeSpan(shownBlock().startMinute, shownBlock().endMinute);
}

void TimeBlockView::showStatusTexts()
{
    setAccessibleDescription(spokenDetails());
    setToolTip(tooltipText());
}

// Gives the stored times, unlike timeText(), which follows the preview.
QString TimeBlockView::tooltipText() const
{
    QString tip = unicode::isolated(ReferenceCodec::drawnText(m_block.title)) + QStringLiteral(" · ") +
                  timeSpan(m_block.startMinute, m_block.endMinute);
    if (const QString status = m_block.renderedStatus(); !status.isEmpty())
        tip += QStringLiteral(" · ") + status;
    return tip;
}

// The grip is as high as the card but kept between 18 and 30: a card of 12 gets 18, one of 24 gets
// 24, one of 60 gets 30. During a resize the stored height is used, so the grip does not change
// size under the pointer.
QRectF TimeBlockView::moveHandleRect() const
{
    const double reference = isInteracting() && (m_resizing || m_activeResizeEdge)
                                 ? G::cardHeight(m_block.startMinute, m_block.endMinute, m_minuteHeight)
                                 : cardHeight();
    const double h = std::clamp(reference, 18.0, 30.0);
    const double top = rows().topAligned ? rows().topPadding : (cardHeight() - h) / 2;
    return {horizontalPadding, top, handleWidth, h};
}

// The bottom zone begins 9 pixels above the lower edge and would hang 5 below it, which the
// intersection cuts off. The same step narrows both zones on cards less than 84 wide.
QRectF TimeBlockView::resizeHandleRect(ResizeEdge edge) const
{
    // 84 x 14 centred across the card; the top one reaches 5 points above the card, where the
    // canvas hands the pointer to the card.
    const double x = (width() - 84) / 2;
    if (edge == ResizeEdge::top)
        return QRectF(x, -5, 84, 14).intersected(QRectF(0, -5, width(), cardHeight() + 5));
    return QRectF(x, cardHeight() - 9, 84, 14).intersected(QRectF(0, 0, width(), cardHeight()));
}

// Lists the painted title, time and grips for accessibility, with the rectangles they have on
// screen. The title position repeats the formula in layoutChildren(), so a change to one has to be
// made in the other. The time is left out when the card is laid out without it.
std::vector<PaintedPart> TimeBlockView::paintedParts() const
{
    // The identifiers carry the title as stored; the names read the plain title.
    const QString title = m_block.title;
    const QString plain = ReferenceCodec::plainText(title);
    const auto r = rows();
    const QFont titleFont = systemFont(r.titleSize, QFont::DemiBold);
    const double titleLine = QFontMetricsF(titleFont).height();
    const double titleTop = r.topAligned ? r.topPadding : (cardHeight() - titleLine) / 2;
    std::vector<PaintedPart> parts{
        {QStringLiteral("blockTitle-") + title, titleText(), QAccessible::StaticText,
         QRectF(contentLeft, titleTop, titleRowWidth(), titleLine).toAlignedRect()},
    };
    if (r.timeRow || r.timeBeside) {
        const QFontMetricsF time(timeFont());
        const double w = time.horizontalAdvance(timeText());
        const QRectF rect = r.timeRow ? QRectF(contentLeft, titleTop + titleLine + 2, w, time.height())
                                      : QRectF(width() - horizontalPadding - w, (cardHeight() - time.height()) / 2, w,
                                               time.height());
        parts.push_back({QStringLiteral("blockTime-") + title, timeText(), QAccessible::StaticText, rect.toAlignedRect()});
    }
    parts.push_back({QStringLiteral("moveHandle-") + title, l10n(u"%@ verschieben", {plain}), handleRole,
                     moveHandleRect().toAlignedRect()});
    parts.push_back({QStringLiteral("resizeStart-") + title, l10n(u"Startzeit von %@ ändern", {plain}),
                     handleRole, resizeHandleRect(ResizeEdge::top).toAlignedRect()});
    parts.push_back({QStringLiteral("resizeEnd-") + title, l10n(u"Endzeit von %@ ändern", {plain}), handleRole,
                     resizeHandleRect(ResizeEdge::bottom).toAlignedRect()});
    return parts;
}

// The buttons need both room in the layout and a reason to show: hover, focus, selection or a
// running move. An edge drag hides them in any case.
bool TimeBlockView::actionsShown() const
{
    return !m_resizing && !m_activeResizeEdge && rows().actions &&
           (m_hovered || hasFocus() || selected() || m_moving);
}

// Computes the card's real geometry from its resting place and the drag. The shift has two
// sources: m_moveOffset for a move, and the difference between shown and stored start for a drag
// of the top edge. At 1.3 pixels a minute, a start dragged 10 minutes earlier lifts the card by
// 13. The height is rounded up so that no fraction is cut off.
void TimeBlockView::relayout()
{
    const double shift = m_moveOffset + m_minuteHeight * double(shownBlock().startMinute - m_block.startMinute);
    const double h = cardHeight() + (noteEditorShown() ? G::noteEditorExtra : 0);
    setGeometry(int(std::lround(m_x)), int(std::lround(m_y + shift)), std::max(1, int(std::lround(m_width))),
                std::max(1, int(std::ceil(h))));
    // Called directly because Qt sends a resize event only when the size changes, while the title,
    // buttons or references may change at the same size.
    layoutChildren();
    updateDragCard();
    updateShadow();
}

void TimeBlockView::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

// Places the child widgets by the height of the card proper, not of the widget, so they stay on
// the card while the note editor makes the widget taller.
void TimeBlockView::layoutChildren()
{
    const auto r = rows();
    const double h = cardHeight();
    const QFont title = systemFont(r.titleSize, QFont::DemiBold);
    const double titleLine = QFontMetricsF(title).height();
    const double titleTop = r.topAligned ? r.topPadding : (h - titleLine) / 2;

    // The status marks follow the title's text, so they are placed where the title ends.
    const QSize statusSize = m_status->sizeHint();
    const double available = titleRowWidth();
    // The title gives way to the status marks. With 200 pixels available and marks 20 wide it gets
    // at most 174, so the marks, 6 further on, end exactly at 200.
    const double titleWidth = std::min(QFontMetricsF(title).horizontalAdvance(titleText()),
                                       std::max(0.0, available - (statusSize.width() > 0 ? statusSize.width() + 6 : 0)));
    m_status->setGeometry(int(contentLeft + titleWidth + 6), int(titleTop + (titleLine - statusSize.height()) / 2),
                          statusSize.width(), statusSize.height());
    m_status->setVisible(statusSize.width() > 0 && h >= 14);

    if (m_references) {
        const bool show = r.references;
        m_references->setVisible(show);
        if (show) {
            m_references->setCompact(r.compactReferences);
            // Below the title line and the time line, with 2 pixels after each.
            const double y = titleTop + titleLine + 2 + QFontMetricsF(timeFont()).height() + 2;
            const QSize s = m_references->sizeHint();
            m_references->setGeometry(int(contentLeft), int(y), std::min(s.width(), int(width() - contentLeft - 9)),
                                      s.height());
        }
    }

    const bool actions = actionsShown();
    const bool accepts = m_block.kind == BlockKind::calendar || m_block.kind == BlockKind::planned;
    std::vector<SmallBlockButton*> buttons{m_textModeButton};
    if (accepts)
        buttons.push_back(m_acceptButton);
    buttons.push_back(m_removeButton);
    m_acceptButton->setVisible(actions && accepts);
    m_textModeButton->setVisible(actions);
    m_removeButton->setVisible(actions);
    // Places the buttons from the right edge inwards, in reverse order. On a card 200 wide, remove
    // sits at 170, accept at 144 and text mode at 118; on a block that cannot be accepted, text
    // mode moves up to 144 and leaves no gap.
    double x = width() - 6;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        x -= 24;
        (*it)->move(int(x), int(h - 6 - 24));
        x -= 2;
    }

    if (m_noteEditor)
        m_noteEditor->setGeometry(0, int(std::lround(h + 4)), width(), InlineNoteEditor::panelHeight);
}

// Width left for title and status marks. A card 300 wide has 300 - 37 - 9 = 254, less the time and
// its gap when the time stands beside the title. A card too narrow for that gives 0, not a
// negative width.
double TimeBlockView::titleRowWidth() const
{
    const auto r = rows();
    double w = width() - contentLeft - horizontalPadding;
    if (r.timeBeside)
        w -= QFontMetricsF(timeFont()).horizontalAdvance(timeText()) + rowSpacing;
    return std::max(0.0, w);
}

// The order of the tests decides where zones overlap. On a card 12 high the top zone reaches down
// to 9 and the bottom zone starts at 3, so the stretch between goes to the top edge; both edges
// win over the move grip. Points below the card belong to the note editor and give no grip.
TimeBlockView::Grip TimeBlockView::gripAt(QPointF point) const
{
    if (point.y() > cardHeight())
        return Grip::none;
    if (resizeHandleRect(ResizeEdge::top).contains(point))
        return Grip::top;
    if (resizeHandleRect(ResizeEdge::bottom).contains(point))
        return Grip::bottom;
    if (moveHandleRect().contains(point))
        return Grip::move;
    return Grip::body;
}

// Remembers what the pointer is over and repaints only when that changes. During a drag the cursor
// is left alone; returnToRest() later picks it from these two members.
void TimeBlockView::updateHoverGrip(QPointF point)
{
    const Grip grip = gripAt(point);
    const bool onMove = grip == Grip::move;
    std::optional<ResizeEdge> edge;
    if (grip == Grip::top)
        edge = ResizeEdge::top;
    else if (grip == Grip::bottom)
        edge = ResizeEdge::bottom;
    if (onMove == m_moveHandleHovered && edge == m_hoveredResizeEdge)
        return;
    m_moveHandleHovered = onMove;
    m_hoveredResizeEdge = edge;
    if (!isInteracting())
        setCursor(edge ? Qt::SizeVerCursor : onMove ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
}

void TimeBlockView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressGrip = gripAt(event->position());
    m_pressGlobal = event->globalPosition();
    m_dragStarted = false;
    // The focus is taken so that Escape reaches keyPressEvent during the drag and can cancel it.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TimeBlockView::mouseMoveEvent(QMouseEvent* event)
{
    // After Escape the button may still be held, but the grip is already none, so further movement
    // counts as hovering and does not start the drag again.
    if (!(event->buttons() & Qt::LeftButton) || m_pressGrip == Grip::none) {
        updateHoverGrip(event->position());
        return;
    }
    // Distances from global positions: the card itself moves under the pointer.
    const QPointF delta = event->globalPosition() - m_pressGlobal;
    const double distance = std::hypot(delta.x(), delta.y());
    if (m_pressGrip == Grip::move) {
        // The threshold applies only until the drag has begun; after that the pointer may return
        // to where it was pressed and the card follows it all the way back.
        if (!m_dragStarted && distance < dragThresholdMove)
            return;
        m_dragStarted = true;
        moveChanged(delta.y());
    } else if (m_pressGrip == Grip::top || m_pressGrip == Grip::bottom) {
        if (!m_dragStarted && distance < dragThresholdResize)
            return;
        m_dragStarted = true;
        resizeChanged(m_pressGrip == Grip::top ? ResizeEdge::top : ResizeEdge::bottom, delta.y());
    }
}

void TimeBlockView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Both members are reset before anything else runs, so the press is over whatever the branches
    // below do. A finished drag is written, a press without one selects the card, and a drag
    // cancelled by Escape arrives with no grip and does neither.
    const Grip grip = std::exchange(m_pressGrip, Grip::none);
    const bool dragged = std::exchange(m_dragStarted, false);
    const double dy = event->globalPosition().y() - m_pressGlobal.y();
    if (dragged && grip == Grip::move) {
        moveEnded(dy);
    } else if (dragged && (grip == Grip::top || grip == Grip::bottom)) {
        resizeEnded(grip == Grip::top ? ResizeEdge::top : ResizeEdge::bottom);
    } else if (grip != Grip::none) {
        storeSelection(m_store).setSelectedBlockID(m_block.id);
    }
    updateHoverGrip(event->position());
}

void TimeBlockView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted in any case: a double click on a card never reaches the canvas behind it.
    event->accept();
    // Qt sends this event in place of the second press, so m_pressGrip stays none and the release
    // that follows has nothing to do.
    if (event->button() == Qt::LeftButton && gripAt(event->position()) != Grip::none)
        storeEditors(m_store).openExpandedBlock(m_block.id);
}

// The order sets the priority. Escape ends a running drag first, then a pending change, then this
// block's text mode. Return confirms a pending change before it would open text mode. Other keys
// go to the base class.
void TimeBlockView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && isInteracting()) {
        cancelDrag();
        m_pressGrip = Grip::none;
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (storePendingChanges(m_store).pendingChange())
            storePendingChanges(m_store).confirmPendingChange(false, false);
        else
            openTextModeFocused();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (storePendingChanges(m_store).pendingChange()) {
            storePendingChanges(m_store).cancelPendingChange();
            return;
        }
        if (storeEditors(m_store).editingBlockID() && *storeEditors(m_store).editingBlockID() == m_block.id) {
            storeEditors(m_store).cancelTextMode();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// The editor is created here at once instead of at the next refresh(), so that its field can take
// the focus. The check covers the case that the store did not open text mode for this block.
void TimeBlockView::openTextModeFocused()
{
    storeEditors(m_store).openTextMode(m_block.id);
    syncNoteEditor();
    if (m_noteEditor)
        m_noteEditor->field()->setFocus(Qt::OtherFocusReason);
}

void TimeBlockView::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    updateHoverGrip(event->position());
    layoutChildren();
    update();
    updateShadow();
    Q_EMIT hoverChanged(true);
}

void TimeBlockView::leaveEvent(QEvent*)
{
    m_hovered = false;
    m_moveHandleHovered = false;
    m_hoveredResizeEdge.reset();
    if (!isInteracting())
        unsetCursor();
    layoutChildren();
    update();
    updateShadow();
    Q_EMIT hoverChanged(false);
}

void TimeBlockView::focusInEvent(QFocusEvent* event)
{
    // Set only when the focus came by Tab or Shift+Tab, so a mouse press does not count as
    // keyboard focus.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    layoutChildren();
    update();
}

void TimeBlockView::focusOutEvent(QFocusEvent*)
{
    m_keyboardFocus = false;
    layoutChildren();
    update();
}

// The actions hold the id, the store and a copy of the block as it was when the menu was built,
// and do not reach back into the card. The accept entries are offered only for calendar and
// planned blocks, the same condition as for the accept button.
QMenu* TimeBlockView::buildContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("timeBlockMenu"));
    const QUuid id = m_block.id;
    WorklogStore& store = m_store;
    const TimeBlock block = m_block;
    menu->addAction(l10n(u"Großansicht"), menu, [&store, id] { storeEditors(store).openExpandedBlock(id); });
    menu->addAction(l10n(u"Notiz bearbeiten"), menu, [&store, id] { storeEditors(store).openTextMode(id); });
    menu->addAction(l10n(u"Duplizieren und platzieren"), menu,
                    [&store, block] { storeBlockEdits(store).prepareDuplicate(block); });
    if (block.kind == BlockKind::calendar || block.kind == BlockKind::planned) {
        menu->addAction(l10n(u"Ins Worklog übernehmen"), menu,
                        [&store, id] { storeBlockEdits(store).acceptCalendarBlock(id, false); });
        menu->addAction(l10n(u"Als Pause übernehmen"), menu,
                        [&store, id] { storeBlockEdits(store).acceptCalendarBlock(id, true); });
    }
    menu->addSeparator();
    QAction* remove =
        menu->addAction(l10n(u"Eintrag löschen"), menu, [&store, id] { storeBlockEdits(store).removeBlock(id); });
    remove->setObjectName(QStringLiteral("destructive"));
    return menu;
}

void TimeBlockView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = buildContextMenu(this);
    // The menu is a child of the card, so without this each right click would leave another one
    // behind until the card goes. popup() returns at once, which rules out deleting it here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QWidget* TimeBlockView::dragCard() const
{
    if (m_moveCard && m_moveCard->isVisible())
        return m_moveCard;
    if (m_resizeCard && m_resizeCard->isVisible())
        return m_resizeCard;
    return nullptr;
}

// Shows, places or hides the card that accompanies a drag. Both kinds are made on first use as
// children of the canvas, so the block's own edges do not clip them, and then kept for later
// drags.
void TimeBlockView::updateDragCard()
{
    QWidget* canvas = parentWidget();
    if (!canvas)
        return;
    const double right = m_x + m_width - 10;
    const double h = cardHeight();
    if (m_moving && m_movePreview) {
        if (!m_moveCard)
            m_moveCard = new MoveDragCard(canvas);
        m_moveCard->setPreview(*m_movePreview);
        const QSize s = m_moveCard->sizeHint();
        m_moveCard->resize(s);
        // Measured from the card's unshifted top; the card card's own room is kept for the shadow.
        const double y = m_y + m_moveOffset + G::moveCardOffset(m_movePreview->proposedStart, m_visibleRange.lower, h);
        // The widget has 10 pixels of room around the drawn card, so both positions subtract 10 to
        // line up the drawing. For a block 600 wide at x 0, the right edge is 590, the widget
        // starts at 294 and the drawn card spans 304 to 590.
        m_moveCard->move(int(std::lround(right - MoveDragCard::cardWidth - 10)), int(std::lround(y - 10)));
        m_moveCard->show();
        m_moveCard->raise();
    } else if (m_moveCard) {
        m_moveCard->hide();
    }
    if (!m_moving && (m_resizing || m_activeResizeEdge)) {
        if (!m_resizeCard)
            m_resizeCard = new ResizeDragCard(canvas);
        const TimeBlock& shown = shownBlock();
        m_resizeCard->setSpan(shown.startMinute, shown.endMinute,
                              std::int64_t(storePendingChanges(m_store).conflicts(shown).size()));
        const QSize s = m_resizeCard->sizeHint();
        m_resizeCard->resize(s);
        // In a resize the vertical shift comes from the previewed start, as in relayout();
        // dragging the bottom edge leaves the start alone and the shift at 0.
        const double y = m_y + m_minuteHeight * double(shown.startMinute - m_block.startMinute) +
                         G::resizeCardOffset(shown.startMinute, m_visibleRange.lower, h);
        m_resizeCard->move(int(std::lround(right - (s.width() - 20) - 10)), int(std::lround(y - 10)));
        m_resizeCard->show();
        m_resizeCard->raise();
    } else if (m_resizeCard) {
        m_resizeCard->hide();
    }
}

// Creates or removes the note editor to match the store. Its place is not set here, so callers
// that show it need a relayout.
void TimeBlockView::syncNoteEditor()
{
    const bool shown = noteEditorShown();
    if (shown && !m_noteEditor) {
        m_noteEditor = new InlineNoteEditor(m_store, m_block.id, this);
        m_noteEditor->show();
    } else if (!shown && m_noteEditor) {
        InlineNoteEditor* editor = m_noteEditor;
        m_noteEditor = nullptr;
        // Read before hiding, because hiding a widget takes the focus away from it. The card then
        // takes the focus over, so keys keep working on the same block.
        const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget());
        editor->hide();
        // Deletion waits for the event loop, so a call that began inside the editor can finish
        // before the editor is gone.
        editor->deleteLater();
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
    }
}

// Tells the canvas side the span under the drag; two empty values mean that the drag has ended.
void TimeBlockView::report(std::optional<std::int64_t> start, std::optional<std::int64_t> end)
{
    if (m_onInteractionChange)
        m_onInteractionChange(start, end);
}

// The one place that changes the drag flags. They are set first, since animateLift() and
// isInteracting() depend on them, and the store is told only when a drag begins or ends, not at
// each step.
void TimeBlockView::setInteractingState(bool moving, bool resizing, std::optional<ResizeEdge> edge)
{
    m_moving = moving;
    m_resizing = resizing;
    m_activeResizeEdge = edge;
    animateLift(m_moveLift, m_moveGoal, m_moveAnimation, moving ? 1 : 0, std::chrono::milliseconds(100));
    const bool now = isInteracting();
    if (now != m_wasInteracting) {
        m_wasInteracting = now;
        storeActivity(m_store).setIsInteracting(now);
    }
}

// One step of a move: the total distance from the press becomes a requested start, the timeline
// logic answers with a permitted one, and the card jumps to that answer, not to the pointer.
void TimeBlockView::moveChanged(double dy)
{
    // The note editor pins its block; an edge drag already owns the card.
    if (m_resizing || m_activeResizeEdge || noteEditorShown() ||
        (storeEditors(m_store).editingBlockID() && *storeEditors(m_store).editingBlockID() == m_block.id))
        return;
    setInteractingState(true, false, std::nullopt);
    const std::int64_t requested = m_block.startMinute + G::dragDelta(dy, m_minuteHeight);
    const auto blocks = storeBlockEdits(m_store).blocks();
    m_movePreview = TimelineLogic::movePreview(blocks, m_block.id, requested, m_visibleRange);
    // The store snaps the start it receives once more; taking that second answer here makes the
    // preview show exactly where the block will be stored.
    if (m_movePreview && m_movePreview->proposedStart % 5 != 0)
        m_movePreview = TimelineLogic::movePreview(blocks, m_block.id, m_movePreview->proposedStart, m_visibleRange);
    // Without a preview the card stays on its own start. Otherwise a block from 600 proposed at
    // 615 is shifted by 15 minutes, 19.5 pixels at 1.3 a minute.
    const std::int64_t p = m_movePreview ? m_movePreview->proposedStart : m_block.startMinute;
    m_moveOffset = m_minuteHeight * double(p - m_block.startMinute);
    report(p, p + m_block.lengthMinutes());
    storeSelection(m_store).setSelectedBlockID(m_block.id);
    setCursor(Qt::ClosedHandCursor);
    relayout();
    update();
}

void TimeBlockView::moveEnded(double dy)
{
    // The case where moveChanged() refused, for example because the block's note was being edited;
    // nothing may be written then.
    if (!m_moving) {
        returnToRest();
        return;
    }
    // The target must be worked out before returnToRest(), which clears the preview. The store
    // gets the start the user last saw, and the pointer distance counts only if there was no
    // preview.
    const std::int64_t target =
        m_movePreview ? m_movePreview->proposedStart : m_block.startMinute + G::dragDelta(dy, m_minuteHeight);
    const QUuid id = m_block.id;
    const MinuteRange range = m_visibleRange;
    returnToRest();
    storeBlockEdits(m_store).moveBlock(id, target, range);
}

void TimeBlockView::resizeChanged(ResizeEdge edge, double dy)
{
    // While the note editor is open its draft holds the block as it was; a resize now would make
    // the later commit fail and lose the typed note.
    if (m_moving || (storeEditors(m_store).editingBlockID() && *storeEditors(m_store).editingBlockID() == m_block.id))
        return;
    // Read before the state changes, so that the selection is set once at the start of the drag
    // and not at each step.
    const bool first = !m_resizing;
    setInteractingState(false, true, edge);
    if (first)
        storeSelection(m_store).setSelectedBlockID(m_block.id);
    const std::int64_t delta = G::dragDelta(dy, m_minuteHeight);
    // Exactly one of the two is set, and the empty one marks the edge that stays where it is.
    std::optional<std::int64_t> newStart;
    std::optional<std::int64_t> newEnd;
    if (edge == ResizeEdge::top)
        newStart = m_block.startMinute + delta;
    else
        newEnd = m_block.endMinute + delta;
    auto preview = storeBlockEdits(m_store).resizePreview(m_block.id, newStart, newEnd, m_visibleRange);
    // The store applies the rule again to what it receives; its second answer is what is stored.
    if (preview)
        preview = storeBlockEdits(m_store).resizePreview(
            m_block.id, edge == ResizeEdge::top ? std::optional(preview->startMinute) : std::nullopt,
            edge == ResizeEdge::bottom ? std::optional(preview->endMinute) : std::nullopt, m_visibleRange);
    if (preview != m_resizePreviewBlock)
        m_resizePreviewBlock = preview;
    report(shownBlock().startMinute, shownBlock().endMinute);
    setCursor(Qt::SizeVerCursor);
    relayout();
    update();
}

void TimeBlockView::resizeEnded(ResizeEdge edge)
{
    if (!m_resizing) {
        returnToRest();
        return;
    }
    // A copy, because returnToRest() drops the preview it may come from. Only the dragged edge is
    // passed on to the store.
    const TimeBlock shown = shownBlock();
    const QUuid id = m_block.id;
    const MinuteRange range = m_visibleRange;
    returnToRest();
    if (edge == ResizeEdge::top)
        storeBlockEdits(m_store).resizeBlock(id, shown.startMinute, std::nullopt, range);
    else
        storeBlockEdits(m_store).resizeBlock(id, std::nullopt, shown.endMinute, range);
}

// Common end of finished, refused and cancelled drags: it clears offset and previews and writes
// nothing itself. The order matters, as the flags must be down before the note editor may return
// and before relayout measures the card again.
void TimeBlockView::returnToRest()
{
    // Remembered before the flags fall, so that the end is reported only if a drag was really
    // running.
    const bool was = isInteracting();
    m_moveOffset = 0;
    m_movePreview.reset();
    m_resizePreviewBlock.reset();
    setInteractingState(false, false, std::nullopt);
    if (was)
        report(std::nullopt, std::nullopt);
    setCursor(m_hoveredResizeEdge ? Qt::SizeVerCursor : m_moveHandleHovered ? Qt::OpenHandCursor : Qt::ArrowCursor);
    syncNoteEditor();
    relayout();
    update();
}

// Leaves m_pressGrip alone; a caller that cancels while the button is still down must clear it, as
// keyPressEvent does, or the next movement starts a new drag.
void TimeBlockView::cancelDrag()
{
    m_dragStarted = false;
    returnToRest();
}

// Until a scheduler is set, lifts change at once without easing.
void TimeBlockView::setMotion(DelayedCallScheduler scheduler, std::function<bool()> reduceMotion)
{
    m_motionScheduler = std::move(scheduler);
    m_reduceMotion = std::move(reduceMotion);
}

// Eases one lift value towards a target; selection and move each have their own value, goal and
// animation. A call with the goal already set returns early, so repeated refreshes do not restart
// a running animation.
void TimeBlockView::animateLift(double& value, double& goal, SteppedAnimation*& animation, double target,
                                std::chrono::milliseconds duration)
{
    if (goal == target)
        return;
    goal = target;
    delete animation;
    animation = nullptr;
    // A resize redraws at once, and so does a window that asks for less motion.
    const bool instant = !m_motionScheduler || m_resizing || m_activeResizeEdge ||
                         (m_reduceMotion && m_reduceMotion());
    if (instant) {
        value = target;
        update();
        updateShadow();
        return;
    }
    // Starts from the current value, so a reversal halfway does not jump: from 0.4 to 0, the value
    // at t = 0.5 is 0.2. The pointer to the value stays good because value and animation both
    // belong to this card.
    const double from = value;
    double* slot = &value;
    animation = new SteppedAnimation(
        m_motionScheduler, duration,
        [this, slot, from, target](double t) {
            *slot = from + (target - from) * t;
            update();
            updateShadow();
        },
        nullptr, this);
    animation->start();
}

// The shadow lies outside the card, so the canvas has to repaint it. Old and new bounds are
// joined; with only the new ones, a moved card would leave its former shadow behind.
void TimeBlockView::updateShadow()
{
    QWidget* canvas = parentWidget();
    if (!canvas)
        return;
    const QRect now = shadowBounds().toAlignedRect();
    if (now == m_shadowDrawn)
        return;
    canvas->update(m_shadowDrawn.united(now));
    m_shadowDrawn = now;
}

} // namespace kavel
