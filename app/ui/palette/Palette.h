#pragma once

#include "ui/appearance/AppearanceLook.h"
#include "ui/palette/PaletteColor.h"

#include <QPalette>

namespace kavel {

// The application's own named colours. Views resolve a token against the widget they draw in,
// so a token follows the look in force (and a subtree given the other look's palette).
namespace Palette {

inline constexpr PaletteColor ink{0x232B26, 0xEDF1EB};         // main text
inline constexpr PaletteColor muted{0x657169, 0xAEB8B0};       // secondary text and icons
inline constexpr PaletteColor soft{0x657169, 0xAEB8B0};        // same values as muted
inline constexpr PaletteColor line{0xE2E7E2, 0x414942};        // hairlines and borders
inline constexpr PaletteColor paper{0xF6F7F5, 0x202421};       // fill of plain buttons
inline constexpr PaletteColor panel{0xFFFFFF, 0x282D29};       // fill of panels
inline constexpr PaletteColor input{0xFFFFFF, 0x17201B};       // fill of input fields, insets
inline constexpr PaletteColor inputBorder{0xB4C0B7, 0x617268}; // borders of input fields
inline constexpr PaletteColor kavel = PaletteColor::fixed(0xC6F45A); // accent fill
inline constexpr PaletteColor kavelDeep{0x98CC24, 0xB7DC72};   // deep accent
inline constexpr PaletteColor calendar{0xF0F3F5, 0x2C3439};    // cards of calendar copies
inline constexpr PaletteColor calendarBorder{0xA8B7C0, 0x607685};
inline constexpr PaletteColor logged{0xFFFFFF, 0x282D29};      // same values as panel
inline constexpr PaletteColor pause{0xF2F1EB, 0x36362E};
inline constexpr PaletteColor current = PaletteColor::fixed(0x151A16); // text on accent fills
inline constexpr PaletteColor desktop{0xF6F7F5, 0x202421};     // window backgrounds (as paper)
inline constexpr PaletteColor danger{0x963D29, 0xF1A18C};
inline constexpr PaletteColor warningBackground{0xFFF1C7, 0x493E29};
inline constexpr PaletteColor noteHint{0x9A742F, 0xD7B672};

// The Qt palette of a look, built from the tokens: what plain Qt widgets (labels, fields, scroll
// bars, menus) draw with, and what tells a widget which look it is in.
QPalette qtPalette(AppearanceLook look);

} // namespace Palette

} // namespace kavel
