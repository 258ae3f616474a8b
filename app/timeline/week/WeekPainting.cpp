/*
 * Blends colours and builds the digit font for painted widgets.
 */
#include "timeline/week/WeekPainting.h"

#include "ui/controls/SystemFont.h"

#include <cmath>

namespace kavel::WeekPainting {

// Scales the alpha the colour already has: 0.5 applied to an alpha of 0.5 gives 0.25.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QColor over(const QColor& top, double opacity, const QColor& under)
{
    // With opacity 0.25, a channel of 200 over 100 becomes 125.
    const auto mix = [opacity](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

QFont digits(double size, QFont::Weight weight)
{
    QFont f = systemFont(size, weight);
    f.setStyleHint(QFont::Monospace);
    return f;
}

} // namespace kavel::WeekPainting
