/*
 * Keeps one child card per time block above a painted day grid, and turns double clicks and
 * dropped text into store calls. layoutDay stores the range, width, time and minute height first,
 * then brings cards, guidance and overlay in line; painting, pointer handling and drops read the
 * same stored values. Cards are looked up by block id in m_cards, while m_order keeps the block
 * order from which restack derives the stacking. Hover and interaction go from the cards through
 * callbacks into the shared DayTimelineState. A press on a grip above its card lands on the
 * canvas, which forwards it to that card.
 */
#include "timeline/day/DayCanvas.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/core/UuidText.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreTemplates.h"
#include "timeline/day/DayGuidanceCard.h"
#include "timeline/day/DuplicatePlacementOverlay.h"
#include "timeline/day/TimeBlockView.h"
#include "timeline/geometry/DayTimelineGeometry.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kavel {

namespace G = DayTimelineGeometry;

DayCanvas::DayCanvas(WorklogStore& store, DayTimelineState& state, QWidget* parent)
    : QWidget(parent), m_store(store), m_state(state)
{
    setObjectName(QStringLiteral("timelineCanvas"));
    setAcceptDrops(true);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // dirty rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the resize cursor over a
    // grip would not appear.
    setMouseTracking(true);
    m_builtInGuidance = new DayGuidanceCard(store, this);
    m_guidance = m_builtInGuidance;
    m_overlay = new DuplicatePlacementOverlay(store, state, this);
    m_overlay->hide();
}

DayCanvas::~DayCanvas()
{
    // From here on the cards' interaction callback returns at once, so a card being deleted cannot
    // write to the state or the store through it.
    m_tearingDown = true;
    // The cards go here, not in QWidget's own child cleanup: that runs after the canvas members
    // are destroyed, and the cards' callbacks use those members.
    for (TimeBlockView* card : std::as_const(m_cards))
        delete card;
    m_cards.clear();
}

bool DayCanvas::isToday() const
{
    // m_now is the time given to the last layoutDay, not the clock, so the answer changes with a
    // layout or a new selected date.
    return m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), m_now);
}

std::optional<std::int64_t> DayCanvas::currentMinute() const
{
    // The store's calendar decides both which day is today and where its "now" lies.
    if (!isToday())
        return std::nullopt;
    return m_store.calendar().minuteOfDay(m_now);
}

void DayCanvas::layoutDay(const std::vector<TimeBlock>& blocks, MinuteRange range, double width,
                          const QHash<QUuid, TimelineColumn>& columns, Date now, double minuteHeight, int below)
{
    m_range = range;
    m_width = width;
    m_now = now;
    m_minuteHeight = minuteHeight;
    // Rounded up so that the last minute is not cut off: the range 480 to 1080 at 1.3 per minute
    // gives 600 * 1.3 = 780.
    const int h = int(std::ceil(minuteHeight * double(range.upper - range.lower)));
    // The size has to be set before the steps below, since placeGuidance reads height() and
    // syncOverlay reads rect(). A negative `below` counts as 0, and an empty range still leaves a
    // height of 1.
    setFixedSize(int(std::ceil(width)), std::max(h + std::max(below, 0), 1));
    syncCards(blocks, columns);
    placeGuidance();
    syncOverlay();
    QWidget::update();
}

void DayCanvas::refreshCards()
{
    for (TimeBlockView* card : std::as_const(m_cards))
        card->refresh();
    // Selection and text mode count towards a card's depth, so the stacking is worked out again
    // even though no card moved.
    restack();
    syncOverlay();
}

void DayCanvas::retireCard(TimeBlockView* card)
{
    // A card on its way out takes no part in hover or stacking: the leave its hiding sends must
    // not reach the canvas, and a hover it held is over. Deleted later: the card may be the one
    // whose store call removed its block.
    card->disconnect(this);
    if (m_state.hoveredBlockID == card->block().id)
        m_state.hoveredBlockID.reset();
    // disconnect() above cuts only signal connections. The interaction callback is a plain
    // function, so a cancelled drag can still report its end through it.
    card->cancelDrag();
    retire(card);
}

void DayCanvas::syncCards(const std::vector<TimeBlock>& blocks, const QHash<QUuid, TimelineColumn>& columns)
{
    // m_cards holds every card still on the canvas and m_order only ids that have a card, so that
    // whatever a card's showing or hiding sets off (a hover change, a restack) meets whole books.
    QSet<QUuid> kept;
    m_order.clear();
    for (const TimeBlock& block : blocks) {
        // The first block with an id wins; a later duplicate neither moves the card nor enters
        // m_order twice.
        if (kept.contains(block.id))
            continue; // one card per id
        TimeBlockView* card = m_cards.value(block.id);
        if (!card) {
            card = new TimeBlockView(
                m_store, block, m_range, m_minuteHeight,
                [this](std::optional<std::int64_t> start, std::optional<std::int64_t> end) {
                    if (m_tearingDown)
                        return;
                    // Two empty values mean that the interaction is over; the store's flag follows
                    // from the start alone.
                    m_state.interactionStart = start;
                    m_state.interactionEnd = end;
                    storeActivity(m_store).setIsInteracting(start.has_value());
                    if (interactionChanged)
                        interactionChanged(start, end);
                },
                this);
            // Copied because the lambda outlives the block reference. `this` as the connection's
            // context is what lets retireCard cut it with disconnect(this).
            const QUuid id = block.id;
            connect(card, &TimeBlockView::hoverChanged, this, [this, id](bool hovered) {
                if (hovered)
                    m_state.hoveredBlockID = id;
                else if (m_state.hoveredBlockID == id)
                    m_state.hoveredBlockID.reset();
                restack();
            });
            card->setMotion(m_motionScheduler, m_reduceMotion);
            m_cards.insert(block.id, card);
            card->show();
        } else if (!(card->block() == block)) {
            card->setBlock(block);
        }
        card->setVisibleRange(m_range);
        card->setMinuteHeight(m_minuteHeight);
        const auto column = columns.find(block.id);
        // A block without an entry in `columns` passes no column, and cardSpan decides its span
        // from the width alone.
        const G::CardSpan span =
            G::cardSpan(m_width, column == columns.end() ? std::nullopt : std::optional(*column));
        card->place(span.x, G::yOf(block.startMinute, m_range.lower, m_minuteHeight), span.width);
        card->refresh();
        kept.insert(block.id);
        m_order.push_back(block.id);
    }
    std::vector<TimeBlockView*> gone;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.contains(it.key())) {
            ++it;
        } else {
            // Only collected here: retiring sets off callbacks, which must not run while this loop
            // holds an iterator into m_cards. Once retireCard runs, the card is already out of the
            // map and restack cannot raise it.
            gone.push_back(it.value());
            it = m_cards.erase(it);
        }
    }
    for (TimeBlockView* card : gone)
        retireCard(card);
    // New cards start on top of their siblings, so the order is set again once all are in place.
    restack();
}

void DayCanvas::restack()
{
    // Depth: hovered 50, in text mode 40, selected 20, the rest 5; equal depths keep block order.
    const auto depth = [this](const QUuid& id) {
        if (m_state.hoveredBlockID == id)
            return 50;
        if (storeEditors(m_store).editingBlockID() == id)
            return 40;
        if (storeSelection(m_store).selectedBlockID() == id)
            return 20;
        return 5;
    };
    // Sorted as a copy, because m_order must stay in block order for the next tie and for cards().
    std::vector<QUuid> order = m_order;
    std::stable_sort(order.begin(), order.end(), [&](const QUuid& a, const QUuid& b) { return depth(a) < depth(b); });
    // Each raise() puts a card above all before it, so the deepest goes first. With blocks A, B,
    // C, where A is hovered and B selected, the order is C (5), B (20), A (50), and A ends on top.
    for (const QUuid& id : order)
        if (TimeBlockView* card = m_cards.value(id))
            card->raise();
    // Drag cards follow in a second pass, so that no ordinary card raised later covers one; the
    // overlay comes after them for the same reason.
    for (TimeBlockView* card : std::as_const(m_cards))
        if (QWidget* drag = card->dragCard())
            drag->raise();
    if (m_overlay->isVisible())
        m_overlay->raise();
}

void DayCanvas::placeGuidance()
{
    // m_guidance is a QPointer: when a widget set from outside is destroyed it turns null, and the
    // built-in card takes over.
    QWidget* guidance = m_guidance ? m_guidance.data() : m_builtInGuidance;
    if (guidance != m_builtInGuidance)
        m_builtInGuidance->hide();
    const bool empty = storeBlockEdits(m_store).blocks().empty();
    guidance->setVisible(empty);
    if (!empty)
        return;
    m_builtInGuidance->setNow(m_now);
    // On today the card hangs at the current minute, on another day at the first minute of the
    // range.
    const std::int64_t anchor = currentMinute().value_or(m_range.lower);
    const QSize hint = guidance->sizeHint();
    // A hint is widened to at least 300, then capped at 480 and at the canvas width less 40. A
    // hint of 260 on a canvas 400 wide gives 300; a hint of 600 there gives 360. On a very narrow
    // canvas the last limit stays at 200.
    const int w = std::min({hint.width() > 0 ? std::max(hint.width(), 300) : 480, 480, std::max(width() - 40, 200)});
    const int h = guidance->hasHeightForWidth() ? guidance->heightForWidth(w) : hint.height();
    // Late in the day the card would hang below the last hour: it stays on the canvas.
    const double top = std::max(0.0, std::min(G::guidanceTop(anchor, m_range.lower, m_minuteHeight),
                                              double(height() - h - 8)));
    guidance->setGeometry(28, int(top), w, h);
}

void DayCanvas::setGuidance(QWidget* guidance)
{
    if (guidance) {
        // The canvas becomes the owner. setParent also hides the widget; placeGuidance shows it
        // again if the day is empty.
        guidance->setParent(this);
        m_guidance = guidance;
    } else {
        m_guidance = m_builtInGuidance;
    }
    placeGuidance();
}

QWidget* DayCanvas::guidance() const
{
    return m_guidance ? m_guidance.data() : m_builtInGuidance;
}

void DayCanvas::syncOverlay()
{
    const bool placing = storeBlockEdits(m_store).duplicatePlacement().has_value();
    // Geometry and rules are set before the overlay is shown, so that it does not appear with
    // those of an earlier layout.
    m_overlay->setGeometry(rect());
    m_overlay->setGeometryRules(m_range, m_minuteHeight);
    m_overlay->setVisible(placing);
    if (placing)
        m_overlay->raise();
}

TimeBlockView* DayCanvas::card(const QUuid& id) const
{
    return m_cards.value(id);
}

std::vector<TimeBlockView*> DayCanvas::cards() const
{
    // The result is in block order, not in stacking order or the arbitrary order of the hash.
    std::vector<TimeBlockView*> out;
    for (const QUuid& id : m_order)
        out.push_back(m_cards.value(id));
    return out;
}

// The guidance card is placed by hand, so a new size hint (new texts after a language switch)
// arrives here as a layout request from the card.
bool DayCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        placeGuidance();
    return QWidget::event(event);
}

void DayCanvas::paintEvent(QPaintEvent* event)
{
    // Painted from back to front: panel, work window, grid, current time, shadows. The cards are
    // child widgets and are drawn after all of this, so they cover their own shadows.
    QPainter p(this);
    const QRect dirty = event->rect();
    p.fillRect(dirty, Palette::panel.resolve(*this));

    // Translucent layers are mixed here once, so that the large areas are plain opaque fills.
    const QColor panel = Palette::panel.resolve(*this);
    const QColor kavel = Palette::kavel.resolve(*this);
    const auto over = [](const QColor& top, double opacity, const QColor& under) {
        // Mixes one channel: 200 over 100 at opacity 0.04 gives 200 * 0.04 + 100 * 0.96 = 104.
        const auto mix = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
        return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
    };
    const auto window = storeSchedules(m_store).workWindow(storeSelection(m_store).selectedDate());
    const QColor tinted = over(kavel, 0.04, panel);
    double windowTop = 0;
    double windowBottom = 0;
    if (window) {
        windowTop = G::yOf(window->startMinute, m_range.lower, m_minuteHeight);
        windowBottom = windowTop + m_minuteHeight * double(window->endMinute - window->startMinute);
        p.fillRect(QRectF(0, windowTop, width(), windowBottom - windowTop).intersected(QRectF(dirty)), tinted);
    }

    const QColor line = Palette::line.resolve(*this);
    for (std::int64_t m : G::gridMinutes(m_range)) {
        const double y = G::yOf(m, m_range.lower, m_minuteHeight);
        // The margin of 2 keeps a line whose thickness reaches into the dirty area from just
        // outside it.
        if (y < dirty.top() - 2 || y > dirty.bottom() + 2)
            continue;
        // The lighter lines are premixed, so they need the colour actually beneath them. The
        // window's top belongs to the tint, its bottom no longer does.
        const QColor ground = window && y >= windowTop && y < windowBottom ? tinted : panel;
        if (m % 60 == 0)
            p.fillRect(QRectF(0, y, width(), 1), line);
        else
            p.fillRect(QRectF(0, y, width(), 0.5), over(line, 0.45, ground));
    }

    // There is no value on another day, and so no line.
    if (const auto minute = currentMinute()) {
        QColor now = Palette::current.resolve(*this);
        now.setAlphaF(0.7);
        p.fillRect(QRectF(0, G::yOf(*minute, m_range.lower, m_minuteHeight), width(), 1), now);
    }
    paintShadows(p, dirty);
}

void DayCanvas::setMotion(DelayedCallScheduler scheduler, std::function<bool()> reduceMotion)
{
    m_motionScheduler = std::move(scheduler);
    m_reduceMotion = std::move(reduceMotion);
    // The members above serve cards that syncCards creates later; the cards already here are told
    // directly.
    for (TimeBlockView* card : std::as_const(m_cards))
        card->setMotion(m_motionScheduler, m_reduceMotion);
}

void DayCanvas::paintShadows(QPainter& p, const QRect& dirty)
{
    // Only a hovered or lifted card casts one, so this stays a handful of fills per paint. The
    // blur is a few widening layers whose alphas add up to the shadow's opacity under the card.
    constexpr int layers = 4;
    const QColor tone = Palette::current.resolve(*this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (TimeBlockView* card : std::as_const(m_cards)) {
        // Empty bounds mean that the card casts no shadow now; the others are skipped unless they
        // touch the dirty area.
        const QRectF bounds = card->shadowBounds();
        if (bounds.isEmpty() || !bounds.intersects(QRectF(dirty)))
            continue;
        const TimeBlockView::Shadow s = card->shadow();
        const double scale = card->scale();
        QRectF body(card->pos(), QSizeF(card->width(), card->cardHeight()));
        // Scales the body about its centre, to match a lifted card: 200 by 50 at 1.02 becomes 204
        // by 51, starting 2 further left and 0.5 higher.
        body = QRectF(body.center() - QPointF(body.width() * scale, body.height() * scale) / 2,
                      body.size() * scale)
                   .translated(0, s.offsetY);
        QColor c = tone;
        // Stacked alphas multiply what shows through, so each layer takes the fourth root: for an
        // opacity of 0.2 it is 1 - 0.8^(1/4), about 0.054, and four of them give 0.2 again.
        c.setAlphaF(float(1.0 - std::pow(1.0 - s.opacity, 1.0 / layers)));
        p.setBrush(c);
        for (int i = 0; i < layers; ++i) {
            // Spreads the layers evenly about the card's edge: a radius of 8 gives -3, -1, 1 and
            // 3. Corners widen only for layers that reach outside.
            const double grow = s.radius * (double(i) + 0.5) / layers - s.radius / 2;
            p.drawRoundedRect(body.adjusted(-grow, -grow, grow, grow), 8 + std::max(grow, 0.0), 8 + std::max(grow, 0.0));
        }
    }
    p.restore();
}

void DayCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || storeBlockEdits(m_store).duplicatePlacement())
        return;
    // The second press of a double click arrives as this event, so a grip has to be checked here
    // too, or a new entry would start on top of it.
    if (TimeBlockView* card = topGripAbove(event->position())) {
        forward(card, event);
        return;
    }
    const std::int64_t minute =
        saturating::snappedToFive(G::minuteAt(event->position().y(), m_range.lower, m_minuteHeight));
    const auto [start, end] = G::doubleClickEntry(minute);
    storePendingChanges(m_store).beginEntry(QString(), start, end);
}

TimeBlockView* DayCanvas::topGripAbove(QPointF point) const
{
    // Front to back, as the pointer would meet the cards.
    const QObjectList& children = this->children();
    // raise() moves a widget to the end of its parent's child list, so walking backwards follows
    // the order that restack set.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* card = qobject_cast<TimeBlockView*>(*it);
        // From its top edge down a card receives the pointer itself; only points above that edge
        // concern the canvas.
        if (!card || !card->isVisible() || point.y() >= card->y())
            continue;
        if (card->resizeHandleRect(TimeBlockView::ResizeEdge::top).contains(point - QPointF(card->pos())))
            return card;
    }
    return nullptr;
}

void DayCanvas::forward(TimeBlockView* card, QMouseEvent* event)
{
    const QPointF local = event->position() - QPointF(card->pos());
    // The copy carries the position in the card's own coordinates. It may live on the stack
    // because sendEvent returns only after the card has handled it.
    QMouseEvent copy(event->type(), local, local, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(card, &copy);
    // Handing back the card's answer lets Qt pass the original event on, or stop it, as if the
    // card had received it.
    event->setAccepted(copy.isAccepted());
}

void DayCanvas::mousePressEvent(QMouseEvent* event)
{
    // Remembered so that later moves and the release reach the same card even when the pointer has
    // left the grip. The QPointer turns null if the card is deleted in between.
    m_gripPress = event->button() == Qt::LeftButton ? topGripAbove(event->position()) : nullptr;
    if (m_gripPress)
        forward(m_gripPress, event);
    else
        QWidget::mousePressEvent(event);
}

void DayCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (m_gripPress) {
        forward(m_gripPress, event);
        return;
    }
    // The cursor is left alone while the left button is down, so it does not flicker during a
    // drag.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (topGripAbove(event->position()))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void DayCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (TimeBlockView* card = m_gripPress.data()) {
        // Only the left release ends the grip; releases of other buttons are forwarded and the
        // grip goes on. It is cleared before forwarding, as the card's handler may change the
        // layout.
        if (event->button() == Qt::LeftButton)
            m_gripPress = nullptr;
        forward(card, event);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

namespace {

std::optional<std::int64_t> decimal(const QString& text)
{
    bool ok = false;
    // The whole text has to be a number: "540" passes, "540x" and an empty text do not.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

} // namespace

bool DayCanvas::dropText(const QMimeData& mime, QPointF point)
{
    if (!mime.hasText())
        return false;
    // Only the first of several dragged strings counts.
    const QString text = mime.text().split(u'\n').front().trimmed();
    if (text.isEmpty())
        return false;
    const double y = point.y();
    if (text.startsWith(u"template:")) {
        const QUuid id = QUuid::fromString(QStringView(text).mid(9));
        // fromString also takes a UUID in braces; the length check admits only the plain form of
        // 36 characters after the 9 of "template:".
        if (id.isNull() || text.size() - 9 != 36)
            return false;
        const auto& templates = storeTemplates(m_store).quickTemplates();
        const auto found =
            std::find_if(templates.begin(), templates.end(), [&](const QuickTemplate& t) { return t.id == id; });
        if (found == templates.end())
            return false;
        storeCreation(m_store).createFromTemplate(*found, G::minuteAt(y, m_range.lower, m_minuteHeight), m_range, true,
                                                  false);
        return true;
    }
    if (text.startsWith(u"slot:")) {
        // "slot:540:600" splits into "slot", "540" and "600"; another number of pieces is refused.
        const QStringList pieces = text.split(u':', Qt::SkipEmptyParts);
        if (pieces.size() != 3)
            return false;
        const auto start = decimal(pieces[1]);
        const auto end = decimal(pieces[2]);
        if (!start || !end)
            return false;
        // The open slots are computed anew, and both minutes must match one of them. A slot filled
        // or changed since the drag began is therefore refused.
        const auto slots = storeDayQueries(m_store).openSlots(storeSelection(m_store).selectedDate(), m_now);
        const auto found = std::find_if(slots.begin(), slots.end(), [&](const OpenSlot& s) {
            return s.startMinute == *start && s.endMinute == *end;
        });
        if (found == slots.end())
            return false;
        storeCreation(m_store).createFromSlot(*found);
        return true;
    }
    return false;
}

void DayCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Any text is let in here; whether it names a known template or slot is decided only at the
    // drop.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DayCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DayCanvas::dropEvent(QDropEvent* event)
{
    if (dropText(*event->mimeData(), event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace kavel
