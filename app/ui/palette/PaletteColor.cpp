/*
 * Picks a token's value for a look.
 */
#include "ui/palette/PaletteColor.h"

#include <algorithm>

namespace kavel {

QColor PaletteColor::resolve(AppearanceLook look) const
{
    return QColor::fromRgb(look == AppearanceLook::dark ? dark : light);
}

QColor PaletteColor::resolve(AppearanceLook look, double opacity) const
{
    QColor c = resolve(look);
    // Clamped to the valid range: 1.2 becomes 1, fully opaque.
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

} // namespace kavel
