#pragma once

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace kavel {

// How a card that leaves the open-slots panel is drawn at `progress` p (0 untouched, 1 gone):
// scaled by 1 + 0.035·p about its centre, blurred by 5·p points, at opacity 1 − p, moved up by
// 5·p points. `dissolve` false leaves only the fade, for reduced motion.
struct GapDissolve {
    double progress = 0;
    bool dissolve = true;

    double scale() const { return dissolve ? 1 + 0.035 * progress : 1; }
    double blurRadius() const { return dissolve ? 5 * progress : 0; }
    double opacity() const { return 1 - progress; }
    double offsetUp() const { return dissolve ? 5 * progress : 0; }

    // Draws `picture`, taken of the card at rest, for the card's place `target`.
    void paint(QPainter& painter, const QPixmap& picture, const QRectF& target) const;
};

} // namespace kavel
