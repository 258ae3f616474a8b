/*
 * Sizes and paints a button made of an optional symbol followed by a text. sizeHint() adds up
 * text, symbol, spacing and padding; textRect() and paintEvent() take the content width from it to
 * place the parts, and showsWholeText() measures the text against textRect(). Setters that affect
 * the size call updateGeometry(), while those that change only the drawing call just update().
 */
#include "ui/controls/PlainButton.h"

#include "ui/controls/ButtonKeys.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavel {

PlainButton::PlainButton(const QString& text, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_font(systemFont(12)), m_foreground(Palette::ink)
{
    installControlAccessibility();
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A button with only a symbol gets an empty name here, so its creator has to supply one.
    setAccessibleName(text);
}

void PlainButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PlainButton::setTextFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void PlainButton::setForeground(PaletteColor color, double opacity)
{
    m_foreground = color;
    m_foregroundOpacity = opacity;
    update();
}

void PlainButton::setFill(std::optional<PaletteColor> fill, double opacity, double cornerRadius)
{
    m_fill = fill;
    m_fillOpacity = opacity;
    m_cornerRadius = cornerRadius;
    update();
}

void PlainButton::setPadding(const QMargins& padding)
{
    m_padding = padding;
    updateGeometry();
}

void PlainButton::setSymbolSide(int side)
{
    m_symbolSide = side;
    updateGeometry();
}

void PlainButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    updateGeometry();
}

void PlainButton::setLeading(bool leading)
{
    m_leading = leading;
    update();
}

void PlainButton::setWrapsText(bool wraps)
{
    m_wrapsText = wraps;
    update();
}

// Repeats the horizontal placement of paintEvent(), so the two must change together. In a button
// 100 wide without padding, a symbol of 14, a spacing of 6 and a text of 40 make 60: the content
// starts at 20, and the text at 40 with 60 left for it.
QRect PlainButton::textRect() const
{
    const QRect inner = rect().marginsRemoved(m_padding);
    const QSize content = sizeHint().shrunkBy(m_padding);
    int x = m_leading ? inner.left() : inner.left() + (inner.width() - content.width()) / 2;
    if (!m_symbol.isEmpty())
        x += m_symbolSide + m_spacing;
    // QRect::right() is the last pixel inside, not the edge after it, hence the added 1.
    return QRect(x, inner.top(), inner.right() - x + 1, inner.height());
}

bool PlainButton::showsWholeText() const
{
    const QFontMetrics metrics(m_font);
    const QRect room = textRect();
    if (metrics.horizontalAdvance(text()) <= room.width())
        return true;
    if (!m_wrapsText)
        return false;
    // Wrapping can still fail in two ways: a single word wider than the room, or more lines than
    // the height holds.
    const QRect needed = metrics.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The spacing counts only between a symbol and a text. A text 40 by 15 with a symbol of 14, a
// spacing of 6 and padding of 4 at the sides and 3 above and below gives 68 by 21.
QSize PlainButton::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += m_symbolSide + (text().isEmpty() ? 0 : m_spacing);
    const int height = std::max(text().isEmpty() ? 0 : metrics.height(), m_symbol.isEmpty() ? 0 : m_symbolSide);
    return {width + m_padding.left() + m_padding.right(), height + m_padding.top() + m_padding.bottom()};
}

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    // Disabled outranks pressed. The opacity dims fill, symbol and text alike, and is set back to
    // 1 for the focus ring.
    if (!isEnabled())
        p.setOpacity(0.45);
    else if (isDown())
        p.setOpacity(0.7);
    if (m_fill) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        p.fillPath(path, m_fill->resolve(look, m_fillOpacity));
    }
    const QColor color = m_foreground.resolve(look, m_foregroundOpacity);
    const QRect inner = rect().marginsRemoved(m_padding);
    const QSize content = sizeHint().shrunkBy(m_padding);
    int x = m_leading ? inner.left() : inner.left() + (inner.width() - content.width()) / 2;
    if (!m_symbol.isEmpty()) {
        // QRect::center() gives the index of the middle pixel, and the half leads to that pixel's
        // middle: in a height of 21, a symbol of 14 starts at 10 - 7 + 0.5 = 3.5.
        SymbolImage::paint(p, QRectF(x, inner.center().y() - m_symbolSide / 2.0 + 0.5, m_symbolSide, m_symbolSide),
                           m_symbol, color);
        x += m_symbolSide + m_spacing;
    }
    if (!text().isEmpty()) {
        p.setFont(m_font);
        p.setPen(color);
        const QRect room = textRect();
        const QFontMetrics metrics(m_font);
        const bool fits = metrics.horizontalAdvance(text()) <= room.width();
        // The same order as in showsWholeText(): one line if it fits, then wrapping if allowed,
        // and elision last.
        if (!fits && m_wrapsText) {
            p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
        } else {
            // Elided only when the button really got less room than its text.
            const QString shown = fits ? text() : metrics.elidedText(text(), Qt::ElideRight, room.width());
            // A glyph may reach past its advance width, so the wider rectangle and TextDontClip
            // keep the last one from being cut at the edge.
            p.drawText(room.adjusted(0, 0, 4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, shown);
        }
    }
    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(Palette::kavelDeep.resolve(look), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the whole ring inside the widget, since half of the 1.5 pen falls
        // outside the line it follows.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_cornerRadius, m_cornerRadius);
    }
}

void PlainButton::keyPressEvent(QKeyEvent* event)
{
    // Keys that clickOnReturn does not take go on to QAbstractButton, which handles Space.
    if (clickOnReturn(*this, *event)) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace kavel
