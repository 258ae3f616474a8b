#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace kavel {

// A soft drop shadow of a rounded rectangle: the shape filled with `color`, blurred with a
// Gaussian of about radius / 2, on an image `radius` larger on every side than the shape.
QImage shadowImage(QSizeF shape, double cornerRadius, double radius, const QColor& color, double devicePixelRatio);

} // namespace kavel
