/*
 * Paints a filled, optionally outlined rounded rectangle; the palette colours are resolved against
 * the widget at each paint.
 */
#include "workflows/entry/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>

namespace kavel {

RoundedBox::RoundedBox(PaletteColor fill, double radius, std::optional<PaletteColor> border, double borderWidth,
                       QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius), m_border(border), m_borderWidth(borderWidth)
{
}

void RoundedBox::setFill(PaletteColor fill)
{
    m_fill = fill;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half the border width: a border of
    // 1 insets by 0.5, and the outer half of the line is not clipped at the widget's edge.
    const double inset = m_border ? m_borderWidth / 2 : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    p.fillPath(shape, m_fill.resolve(*this));
    if (m_border)
        p.strokePath(shape, QPen(m_border->resolve(*this), m_borderWidth));
}

} // namespace kavel
