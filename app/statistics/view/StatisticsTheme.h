#pragma once

#include "domain/references/ReferenceColorToken.h"
#include "ui/palette/PaletteColor.h"

#include <QColor>
#include <QRgb>

class QPainter;
class QRectF;
class QWidget;

namespace kavel {

// The statistics screens' own colour pairs beside the application palette. A pair is resolved
// when it is drawn, against the look of the widget drawing it, so a look switch repaints right.
namespace StatisticsTheme {

constexpr PaletteColor adaptive(QRgb light, QRgb dark)
{
    return PaletteColor{light, dark};
}

inline constexpr PaletteColor background = adaptive(0xF4F6F2, 0x1D2620);
inline constexpr PaletteColor surface = adaptive(0xFFFFFF, 0x242E27);
inline constexpr PaletteColor border = adaptive(0xDCE4D8, 0x39473C);
inline constexpr PaletteColor accentText = adaptive(0x426318, 0xBEF17D);
inline constexpr PaletteColor sage = adaptive(0x80AD2B, 0xB6F366);
inline constexpr PaletteColor moss = adaptive(0x21887C, 0x50CCC0);
inline constexpr PaletteColor ochre = adaptive(0xA68114, 0xE8CD57);
inline constexpr PaletteColor clay = adaptive(0xB26036, 0xE99B72);
inline constexpr PaletteColor blue = adaptive(0x337ECC, 0x549CF4);
inline constexpr PaletteColor plum = adaptive(0x805BC1, 0xAE8CF2);

// A pair at an opacity: what the charts fill an allocation or a reference with.
struct ChartColor {
    PaletteColor pair;
    double opacity = 1;

    QColor resolve(const QWidget& widget) const;
    // The same colour at a further opacity, as the chips' fills and outlines dim it.
    QColor resolve(const QWidget& widget, double opacity) const;

    friend bool operator==(const ChartColor&, const ChartColor&) = default;
};

// The pair of a reference colour token.
PaletteColor tokenColor(ReferenceColorToken token);

// A rounded rectangle filled and outlined in the widget's look: the cards, the tab strip.
void paintSurface(QPainter& painter, const QWidget& widget, const QRectF& rect, PaletteColor fill,
                  PaletteColor edge, double borderWidth, double cornerRadius);

} // namespace StatisticsTheme

} // namespace kavel
