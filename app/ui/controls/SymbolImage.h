#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace kavel {

// The named symbols the views draw ("xmark", "calendar", "chevron.left"...): the desktop
// theme's symbolic icon where the theme has one, else our bundled drawing; always in one colour.
class SymbolImage {
public:
    SymbolImage() = delete;

    // The freedesktop icon name for a symbol; empty for a symbol not in the table.
    static QString themeIconName(QStringView symbol);
    static bool isKnown(QStringView symbol);
    // The symbol in `color`, fitted into `size` (logical pixels) at the given pixel ratio.
    // An unknown symbol gives an empty pixmap.
    static QPixmap pixmap(QStringView symbol, QSize size, const QColor& color, qreal devicePixelRatio);
    // Draws the symbol centred in `rect`, at the painter's pixel ratio.
    static void paint(QPainter& painter, const QRectF& rect, QStringView symbol, const QColor& color);
};

} // namespace kavel
