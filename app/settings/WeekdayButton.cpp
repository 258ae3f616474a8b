/*
 * Draws a weekday's name over a circle symbol and sizes itself to fit both. The working flag is
 * the button's own and not Qt's checked state: a click only emits the usual signals, and the owner
 * answers by calling setWorking. That flag, the hover flag and the pressed state feed the shared
 * button style on each paint. sizeHint and paintEvent use the same font, gap and padding, and must
 * change together.
 */
#include "settings/WeekdayButton.h"

#include "ui/controls/KavelButtonStyle.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace kavel {

namespace {
constexpr int symbolSide = 11;
constexpr int gap = 3;
constexpr QMargins padding(7, 6, 7, 6);
} // namespace

WeekdayButton::WeekdayButton(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WeekdayButton::setWorking(bool working)
{
    // exchange stores the new value and returns the old one, so a repaint is asked for only on a
    // real change.
    if (std::exchange(m_working, working) != working)
        update();
}

QSize WeekdayButton::sizeHint() const
{
    const QFontMetrics metrics(systemFont(11, QFont::DemiBold));
    // The symbol needs 11 + 7 + 7 = 25, below the floor of 27, so it is the name that widens the
    // button: one 20 wide gives 34.
    const int width = std::max({27, metrics.horizontalAdvance(text()) + padding.left() + padding.right(),
                                symbolSide + padding.left() + padding.right()});
    return {width, metrics.height() + gap + symbolSide + padding.top() + padding.bottom()};
}

void WeekdayButton::paintEvent(QPaintEvent*)
{
    const AppearanceLook look = lookOf(*this);
    const KavelButtonStyle style{isEnabled(), m_hovered, m_working};
    ButtonBody body = style.makeBody(isDown(), look);
    body.font = systemFont(11, QFont::DemiBold);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(body.opacity);
    body.paintBackground(p, QRectF(rect()));
    const QRect inner = rect().marginsRemoved(padding);
    const QFontMetrics metrics(body.font);
    const QColor color = body.shifted(body.foreground);
    p.setFont(body.font);
    p.setPen(color);
    p.drawText(QRect(inner.left(), inner.top(), inner.width(), metrics.height()), Qt::AlignCenter, text());
    // QRect::center rounds down to a whole pixel, and the added half makes up for it at odd
    // widths. At width 27 the inner rectangle starts at 7 and is 13 wide, its centre reads 13, and
    // the symbol runs from 8 to 19, with 1 free on each side.
    const QRectF symbol(inner.center().x() - symbolSide / 2.0 + 0.5, inner.top() + metrics.height() + gap, symbolSide,
                        symbolSide);
    SymbolImage::paint(p, symbol, m_working ? u"checkmark.circle.fill" : u"circle", color);
    if (hasFocus()) {
        // Full opacity again, so the focus ring does not fade with the body. The inset of 1 keeps
        // the 1.5 wide stroke inside the widget, where it is not clipped.
        p.setOpacity(1);
        p.setPen(QPen(Palette::kavelDeep.resolve(look), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), body.cornerRadius, body.cornerRadius);
    }
}

void WeekdayButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WeekdayButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kavel
