#pragma once

#include "ui/appearance/AppearanceLook.h"

#include <QColor>
#include <QRgb>

class QPalette;
class QWidget;

namespace kavel {

// One named colour of the palette: a light and a dark 0xRRGGBB value (sRGB, opaque), chosen
// when the colour is drawn, against the look in force. A fixed colour has the same two values.
struct PaletteColor {
    QRgb light = 0;
    QRgb dark = 0;

    static constexpr PaletteColor fixed(QRgb rgb) { return PaletteColor{rgb, rgb}; }

    bool isFixed() const { return light == dark; }
    QColor resolve(AppearanceLook look) const;
    QColor resolve(const QPalette& palette) const { return resolve(lookOf(palette)); }
    QColor resolve(const QWidget& widget) const { return resolve(lookOf(widget)); }
    // The same colour at an opacity (0...1), as the views that dim a token draw it.
    QColor resolve(AppearanceLook look, double opacity) const;

    friend bool operator==(const PaletteColor&, const PaletteColor&) = default;
};

} // namespace kavel
