#pragma once

#include <QColor>
#include <QFont>

namespace kavel {

// Colour and font helpers shared by the week timeline's painted widgets.
namespace WeekPainting {

QColor faded(QColor c, double opacity);
// A translucent colour mixed over an opaque one, so that large areas are opaque fills.
QColor over(const QColor& top, double opacity, const QColor& under);
// The system font with monospaced digits, for times that line up.
QFont digits(double size, QFont::Weight weight);

} // namespace WeekPainting

} // namespace kavel
