/*
 * Draws an open slot as a dashed card and turns a long enough mouse movement on it into a drag.
 * setSlot() stores the slot that painting, the accessible name and the drag payload all read. A
 * press records where it began, and later moves are measured from there; shorter movements are
 * left to the base button, which makes clicks of them.
 */
#include "capture/gaps/OpenSlotCard.h"

#include "capture/common/CaptureDragPayload.h"
#include "domain/timeline/TimelineLogic.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

namespace {

constexpr int inset = 12;

QString rangeText(const OpenSlot& slot)
{
    return TimelineLogic::format(slot.startMinute) + u'\u2013' + TimelineLogic::format(slot.endMinute);
}

} // namespace

OpenSlotCard::OpenSlotCard(const OpenSlot& slot, QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSlot(slot);
}

void OpenSlotCard::setSlot(const OpenSlot& slot)
{
    m_slot = slot;
    // The object name follows the slot's minutes, so it changes when the end moves: 540 to 600
    // gives openSlot-540-600.
    setObjectName(QStringLiteral("openSlot-%1-%2").arg(slot.startMinute).arg(slot.endMinute));
    setAccessibleName(rangeText(slot) + QStringLiteral(" \u00b7 ") + slot.hint);
    update();
}

QSize OpenSlotCard::sizeHint() const
{
    const QFontMetrics range(systemFont(13, QFont::DemiBold));
    const QFontMetrics hint(systemFont(11));
    // The vertical policy is fixed, so this height is what layouts give the card. It has to match
    // the fonts, the inset and the gap of 2 that paintEvent() uses, or the hint would be cut off.
    return {180, inset * 2 + range.height() + 2 + hint.height()};
}

void OpenSlotCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards keeps the whole width of the 1 pixel pen inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    p.fillPath(shape, Palette::paper.resolve(*this));
    QPen border(Palette::calendarBorder.resolve(*this), 1);
    border.setDashPattern({4, 3});
    p.setPen(border);
    p.drawPath(shape);

    const QRect content = rect().adjusted(inset, inset, -inset, -inset);
    QFont rangeFont = systemFont(13, QFont::DemiBold);
    rangeFont.setStyleHint(QFont::Monospace);
    p.setFont(rangeFont);
    p.setPen(Palette::ink.resolve(*this));
    const int rangeHeight = QFontMetrics(rangeFont).height();
    // The 16 taken off the width leaves room for the symbol. In a card 180 wide the text area runs
    // from 12 to 152, and the symbol starts at 154.
    p.drawText(QRect(content.left(), content.top(), content.width() - 16, rangeHeight), Qt::AlignLeft | Qt::AlignVCenter,
               rangeText(m_slot));
    const QFont hintFont = systemFont(11);
    p.setFont(hintFont);
    p.setPen(Palette::muted.resolve(*this));
    p.drawText(QRect(content.left(), content.top() + rangeHeight + 2, content.width() - 16, content.height()),
               Qt::AlignLeft | Qt::AlignTop,
               QFontMetrics(hintFont).elidedText(m_slot.hint, Qt::ElideRight, content.width() - 16));
    SymbolImage::paint(p, QRectF(content.right() - 13, content.center().y() - 6.5, 13, 13), u"arrow.turn.down.left",
                       Palette::muted.resolve(*this));
}

QString OpenSlotCard::dragPayload() const
{
    return CaptureDragPayload::forSlot(m_slot.startMinute, m_slot.endMinute);
}

void OpenSlotCard::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void OpenSlotCard::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a limit of 10, a move of 6 across and 4 down
    // starts a drag.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // The drag swallows the mouse release, so without this the button would stay pressed.
        setDown(false);
        auto* drag = new QDrag(this);
        drag->setMimeData(CaptureDragPayload::mimeData(dragPayload()));
        drag->setPixmap(grab());
        // exec() runs an event loop of its own until the drop. The payload and the picture are
        // taken before it, so a setSlot() in the meantime does not change what is being dragged.
        drag->exec(Qt::CopyAction);
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

} // namespace kavel
