#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>

class QPainter;
class QRectF;

namespace kavel {

// What a button style makes of one button in one state: everything its painting needs.
struct ButtonBody {
    QFont font;
    QMarginsF padding;
    QColor foreground;
    QColor fill;         // transparent: no fill
    QColor border;       // transparent: no border
    double borderWidth = 0;
    double cornerRadius = 0;
    double brightness = 0; // added to each colour channel, -1...1
    double opacity = 1;    // of the whole button

    // A colour of the body with the brightness shift applied.
    QColor shifted(const QColor& color) const;
    // Fill and border of the body's rounded rectangle in `rect`; the caller sets the opacity.
    void paintBackground(QPainter& painter, const QRectF& rect) const;

    friend bool operator==(const ButtonBody&, const ButtonBody&) = default;
};

} // namespace kavel
