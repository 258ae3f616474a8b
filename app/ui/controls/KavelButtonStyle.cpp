/*
 * Turns the three state flags and the look into the complete set of values that a button is
 * measured and painted with.
 */
#include "ui/controls/KavelButtonStyle.h"

#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

namespace kavel {

ButtonBody KavelButtonStyle::makeBody(bool pressed, AppearanceLook look) const
{
    ButtonBody body;
    body.font = systemFont(12, QFont::DemiBold);
    body.padding = QMarginsF(14, 10, 14, 10);
    body.foreground = (prominent ? Palette::current : Palette::ink).resolve(look);
    body.fill = (prominent ? Palette::kavel : Palette::paper).resolve(look);
    body.border = prominent ? Palette::kavelDeep.resolve(look, 0.25) : Palette::line.resolve(look);
    body.borderWidth = 0.75;
    body.cornerRadius = 9;
    // Hovering changes nothing on a disabled button.
    body.brightness = isEnabled && hovered ? -0.025 : 0;
    // Disabled is tested first, so a disabled button stays at 0.4 even when `pressed` is true.
    body.opacity = !isEnabled ? 0.4 : pressed ? 0.7 : 1.0;
    return body;
}

} // namespace kavel
