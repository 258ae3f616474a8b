/*
 * Draws a flat button from an optional symbol and an optional text, on top of what QAbstractButton
 * does for clicks and keys. The size hint and the painting share one measure: the symbol is a
 * square as tall as the font, followed by a fixed gap if there is text.
 */
#include "menubar/MenuPlainButton.h"

#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"

#include <QPainter>

namespace kavel {

namespace {
constexpr int symbolGap = 5;
}

MenuPlainButton::MenuPlainButton(const QString& symbol, const QString& text, double fontSize, PaletteColor color,
                                 QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_color(color)
{
    setText(text);
    setFont(systemFont(fontSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize MenuPlainButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int side = metrics.height();
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += side + (text().isEmpty() ? 0 : symbolGap);
    // Leaves 4 extra pixels across and 6 down. With a font height of 16 and a text 40 wide, a
    // button with a symbol asks for 16 + 5 + 40 + 4 = 65 by 22.
    return {width + 4, side + 6};
}

void MenuPlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = m_color.resolve(*this);
    if (!isEnabled())
        color.setAlphaF(0.4);
    else if (isDown())
        color.setAlphaF(0.7);
    const QFontMetrics metrics(font());
    const int side = metrics.height();
    // Takes off the same 4 and 6 that sizeHint adds, so the two must change together or the
    // content drifts off centre.
    const QSize content = sizeHint() - QSize(4, 6);
    int x = (width() - content.width()) / 2;
    if (!m_symbol.isEmpty()) {
        SymbolImage::paint(painter, QRectF(x, (height() - side) / 2.0, side, side), m_symbol, color);
        x += side + symbolGap;
    }
    if (!text().isEmpty()) {
        painter.setPen(color);
        painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (hasFocus()) {
        painter.setPen(QPen(color, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

} // namespace kavel
