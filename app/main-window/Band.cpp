/*
 * Paints an optional fill over the whole widget and then one-pixel lines on top of it; the setters
 * store their values and request a repaint.
 */
#include "main-window/Band.h"

#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

Band::Band(std::optional<PaletteColor> fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

void Band::setFill(std::optional<PaletteColor> fill, double opacity)
{
    m_fill = fill;
    m_opacity = opacity;
    update();
}

void Band::setEdges(bool top, bool bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void Band::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppearanceLook look = lookOf(*this);
    // With no fill set, the parent's ground shows through between the lines.
    if (m_fill)
        p.fillRect(rect(), m_fill->resolve(look, m_opacity));
    const QColor line = Palette::line.resolve(look);
    if (m_top)
        p.fillRect(QRect(0, 0, width(), 1), line);
    if (m_bottom)
        p.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace kavel
