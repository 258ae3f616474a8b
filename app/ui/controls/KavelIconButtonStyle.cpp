/*
 * Turns the enabled, hovered and pressed flags into the font, colours, corners and opacity a
 * button is painted with, for one look.
 */
#include "ui/controls/KavelIconButtonStyle.h"

#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

namespace kavel {

ButtonBody KavelIconButtonStyle::makeBody(bool pressed, AppearanceLook look) const
{
    const bool highlighted = isEnabled && hovered;
    ButtonBody body;
    body.font = systemFont(13, QFont::Medium);
    body.foreground = (highlighted ? Palette::ink : Palette::muted).resolve(look);
    body.fill = highlighted ? Palette::line.resolve(look, 0.65) : QColor(Qt::transparent);
    body.border = QColor(Qt::transparent);
    body.cornerRadius = 8;
    // Disabled outranks pressed: a disabled button held down stays at 0.4.
    body.opacity = !isEnabled ? 0.4 : pressed ? 0.6 : 1.0;
    return body;
}

} // namespace kavel
