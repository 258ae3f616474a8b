/*
 * Paints a small fixed-size button itself, choosing the fill from its pressed and hover state at
 * each repaint.
 */
#include "capture/strip/QuickDurationButton.h"

#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace kavel {

QuickDurationButton::QuickDurationButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setFixedSize(32, 28);
    // Repaints on enter and leave; paintEvent reads underMouse() for the fill.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void QuickDurationButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The pen is centred on the path, so the half-pixel inset keeps the outline inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const bool hovered = isEnabled() && underMouse();
    p.fillPath(shape, (isDown() ? Palette::line : hovered ? Palette::panel : Palette::paper).resolve(*this));
    p.setPen(Palette::line.resolve(*this));
    p.drawPath(shape);
    // Set after the box is drawn, so disabling fades only the text.
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    p.setPen(Palette::ink.resolve(*this));
    p.setFont(systemFont(11, QFont::DemiBold));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kavel
