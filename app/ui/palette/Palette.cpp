/*
 * Translates the application's colour tokens into a complete QPalette for one look, filling the
 * same roles for the active, inactive and disabled groups. Just the text roles and the highlight
 * differ when disabled.
 */
#include "ui/palette/Palette.h"

namespace kavel {

QPalette Palette::qtPalette(AppearanceLook look)
{
    const auto c = [look](const PaletteColor& token) { return token.resolve(look); };
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled text is the muted colour at 55 percent opacity, so it blends with whatever lies
        // behind it. Placeholder and tooltip text below keep their full colour in all three
        // groups.
        const QColor text = disabled ? muted.resolve(look, 0.55) : c(ink);
        p.setColor(group, QPalette::Window, c(desktop));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c(input));
        p.setColor(group, QPalette::AlternateBase, c(paper));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c(muted));
        p.setColor(group, QPalette::Button, c(paper));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, c(danger));
        p.setColor(group, QPalette::ToolTipBase, c(panel));
        p.setColor(group, QPalette::ToolTipText, c(ink));
        p.setColor(group, QPalette::Highlight, disabled ? c(line) : c(kavel));
        p.setColor(group, QPalette::HighlightedText, c(current));
        p.setColor(group, QPalette::Link, c(kavelDeep));
        p.setColor(group, QPalette::LinkVisited, c(kavelDeep));
        // The shades Fusion draws frames, bevels and scroll bars with.
        p.setColor(group, QPalette::Light, c(panel));
        p.setColor(group, QPalette::Midlight, c(line));
        p.setColor(group, QPalette::Mid, c(inputBorder));
        p.setColor(group, QPalette::Dark, c(inputBorder));
        // Black at a partial alpha out of 255: 160 is about 63 percent for the dark look, 60 about
        // 24 percent for the light one.
        p.setColor(group, QPalette::Shadow, QColor(0, 0, 0, look == AppearanceLook::dark ? 160 : 60));
    }
    return p;
}

} // namespace kavel
