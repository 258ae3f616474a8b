#include "ui/controls/ButtonBody.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavel {

QColor ButtonBody::shifted(const QColor& color) const
{
    if (brightness == 0)
        return color;
    const auto channel = [this](float c) { return std::clamp(c + float(brightness), 0.0f, 1.0f); };
    return QColor::fromRgbF(channel(color.redF()), channel(color.greenF()), channel(color.blueF()), color.alphaF());
}

void ButtonBody::paintBackground(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(rect, cornerRadius, cornerRadius);
        painter.fillPath(shape, shifted(fill));
    }
    if (border.alpha() > 0 && borderWidth > 0) {
        // Inset by half the line so that the whole stroke stays inside the button.
        const double half = borderWidth / 2;
        QPainterPath outline;
        outline.addRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, cornerRadius - half),
                               std::max(0.0, cornerRadius - half));
        painter.strokePath(outline, QPen(shifted(border), borderWidth));
    }
    painter.restore();
}

} // namespace kavel
