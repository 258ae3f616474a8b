/*
 * Turns mouse, keyboard, focus and tooltip events over the painted day lanes into week-draft and
 * navigation calls on the store. Mouse events are resolved to a card by the layout's hit test,
 * keyboard events by a remembered day and start minute, and both end in singleClick for the entry
 * or enterDay for the day. The layout is only pointed to, so it has to stay alive until
 * setWeekLayout replaces it, and a null layout makes the card handlers do nothing. Hover, focus
 * and the pending click outlive a layout change, which is why day indexes are checked again where
 * they are used late.
 */
#include "timeline/week/WeekLanes.h"

#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/accessibility/PaintedPartAccessible.h"
#include "timeline/week/WeekCardTexts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <chrono>

namespace kavel {

WeekLanes::WeekLanes(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_schedule(scheduleOnQtTimer)
{
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("weekLanes"));
    // Without tracking, move events would come only while a button is held, and hover could not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // dirty area itself, even without a layout.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WeekLanes::setWeekLayout(const WeekLayout* layout)
{
    m_layout = layout;
    // The cached titles belong to the blocks of the old layout; dropping them keeps the cache from
    // growing from week to week.
    m_drawnTitles.clear();
    update();
}
void WeekLanes::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_layout)
        return;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    // Only a block counts as hovered. Over an open slot the cursor changes, but the hovered id
    // becomes empty.
    std::optional<QUuid> hovered;
    if (hit && hit->block)
        hovered = hit->block->id;
    // Moves arrive far more often than the hovered block changes, so only a change costs a
    // repaint.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void WeekLanes::leaveEvent(QEvent*)
{
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
}

// Arms the click for mouseReleaseEvent. A press with another button, or beside the cards, disarms
// it.
void WeekLanes::mousePressEvent(QMouseEvent* event)
{
    m_pressOnCard = event->button() == Qt::LeftButton && m_layout && m_layout->hit(event->position(), m_hovered);
}

void WeekLanes::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressOnCard || !m_layout)
        return;
    m_pressOnCard = false;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    if (!hit)
        return;
    // A single click waits for the double-click interval: a second click takes over.
    const WeekLayout::Hit target = *hit;
    // The call owns a copy of the hit, since the local one is gone when the timer fires. A double
    // click arrives as press, release, double click, release: the first release schedules this,
    // the double click resets it, and the last release finds m_pressOnCard false.
    m_pendingClick = m_schedule(std::chrono::milliseconds(QApplication::doubleClickInterval()),
                                [this, target] { singleClick(target); });
}

void WeekLanes::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pendingClick.reset();
    m_pressOnCard = false;
    if (event->button() != Qt::LeftButton || !m_layout)
        return;
    const auto hit = m_layout->hit(event->position(), m_hovered);
    if (!hit)
        return;
    enterDay(*hit);
}

// The hit must come from the current layout, as its day index is not checked here, and must hold a
// slot whenever it has no block.
void WeekLanes::enterDay(const WeekLayout::Hit& hit)
{
    const Date day = m_layout->days[hit.day].date;
    if (hit.block)
        storeNavigation(m_store).enterWeekDay(day, hit.block->id, std::nullopt);
    else
        storeNavigation(m_store).enterWeekDay(day, std::nullopt, hit.slot);
}

// Returns an empty list for a day outside the layout, which focusedCard relies on when a
// remembered day no longer exists.
std::vector<WeekLayout::Hit> WeekLanes::cardsOf(std::size_t day) const
{
    std::vector<WeekLayout::Hit> cards;
    if (!m_layout || day >= m_layout->days.size())
        return cards;
    const auto& slots = m_layout->days[day].slots;
    const auto& blocks = m_layout->days[day].blocks;
    // The day's cards by their start, the open slots before the blocks at one start: ordered as
    // (start, place) pairs, then made, so that no card is moved about.
    std::vector<std::pair<std::int64_t, std::size_t>> order;
    order.reserve(slots.size() + blocks.size());
    for (std::size_t i = 0; i < slots.size(); ++i)
        order.emplace_back(slots[i].startMinute, i);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        order.emplace_back(blocks[i].startMinute, slots.size() + i);
    // Places below slots.size() mean slots, the rest blocks. Slots at 540 and 600 and a block at
    // 540 give (540,0), (600,1), (540,2); the stable sort makes that slot, block, slot.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    cards.reserve(order.size());
    for (const auto& [start, place] : order) {
        if (place < slots.size())
            cards.push_back({day, std::nullopt, slots[place]});
        else
            cards.push_back({day, blocks[place - slots.size()], std::nullopt});
    }
    return cards;
}

QRectF WeekLanes::frameOf(const WeekLayout::Hit& hit) const
{
    return hit.block ? m_layout->blockFrame(hit.day, *hit.block) : m_layout->slotFrame(hit.day, *hit.slot);
}
// Takes the first card starting at or after the remembered minute, else the day's last. With 600
// remembered, cards at 540 and 630 give 630, and a lone card at 540 gives 540.
std::optional<WeekLayout::Hit> WeekLanes::focusedCard() const
{
    if (!m_focus)
        return std::nullopt;
    const auto cards = cardsOf(m_focus->first);
    for (const auto& card : cards) {
        const std::int64_t start = card.block ? card.block->startMinute : card.slot->startMinute;
        if (start >= m_focus->second)
            return card;
    }
    if (!cards.empty())
        return cards.back();
    return std::nullopt;
}

void WeekLanes::moveFocus(int dayStep, int cardStep)
{
    if (!m_layout || m_layout->days.empty())
        return;
    const auto startOf = [](const WeekLayout::Hit& h) { return h.block ? h.block->startMinute : h.slot->startMinute; };
    std::size_t day = m_focus ? m_focus->first : 0;
    std::int64_t minute = m_focus ? m_focus->second : m_layout->range.lower;
    if (dayStep != 0) {
        // The nearest day with cards in that direction, at about the same time.
        for (std::size_t tries = 0; tries < m_layout->days.size(); ++tries) {
            const long next = long(day) + dayStep;
            // Running past either end before a day with cards is found leaves the focus where it
            // was.
            if (next < 0 || next >= long(m_layout->days.size()))
                return;
            day = std::size_t(next);
            if (!cardsOf(day).empty())
                break;
        }
    }
    const auto cards = cardsOf(day);
    if (cards.empty())
        return;
    std::size_t index = 0;
    // The same choice as in focusedCard: coming from minute 600 to a day with cards at 540 and 660
    // lands on 660, which then becomes the remembered minute.
    while (index + 1 < cards.size() && startOf(cards[index]) < minute)
        ++index;
    // A step counts only from a card already focused on this day; otherwise the key just places
    // the focus. With cards at 480, 600 and 720, Down from 600 gives 720, and a further Down is
    // clamped there.
    if (cardStep != 0 && m_focus && m_focus->first == day)
        index = std::size_t(std::clamp(long(index) + cardStep, 0L, long(cards.size()) - 1));
    m_focus = {day, startOf(cards[index])};
    update();
    announceFocus();
}

void WeekLanes::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Left:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        moveFocus(1, 0);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The keyboard has no double click to wait for, so the entry opens at once. With no card
        // the key goes on to QWidget.
        if (const auto card = focusedCard()) {
            if (event->modifiers().testFlag(Qt::ShiftModifier))
                enterDay(*card);
            else
                singleClick(*card);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void WeekLanes::focusInEvent(QFocusEvent*)
{
    if (!m_focus)
        moveFocus(0, 0);
    update();
    // After the lanes' own focus event, which the widget sends once this returns: the reader
    // lands on the card.
    QMetaObject::invokeMethod(this, &WeekLanes::announceFocus, Qt::QueuedConnection);
}

void WeekLanes::focusOutEvent(QFocusEvent*)
{
    update();
}

void WeekLanes::singleClick(const WeekLayout::Hit& hit)
{
    // A delayed click may fire after the layout was removed or replaced by one with fewer days.
    if (!m_layout || hit.day >= m_layout->days.size())
        return;
    storeWeekDrafts(m_store).beginWeekEntry(m_layout->days[hit.day].date, hit.block, hit.slot);
}

bool WeekLanes::event(QEvent* event)
{
    // fonts() rebuilds the set at its next use; the event still goes on to QWidget.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        m_fonts.reset();
    if (event->type() == QEvent::ToolTip && m_layout) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto hit = m_layout->hit(help->pos(), m_hovered);
        if (!hit) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(),
                           hit->block ? WeekCardTexts::blockHelp(*hit->block) : WeekCardTexts::slotHelp(*hit->slot), this);
        return true;
    }
    return QWidget::event(event);
}
} // namespace kavel
