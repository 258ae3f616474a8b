#pragma once

// The AI views laid out in one look, for their pictures.
#include "support/Pictures.h"
#include "ui/palette/Palette.h"

#include <QCoreApplication>
#include <QWidget>

namespace kavel::test {

// The widget shown at `width` in one look, laid out at its full height.
inline void showInLook(QWidget& widget, AppearanceLook look, int width = 620)
{
    widget.setPalette(Palette::qtPalette(look));
    widget.setAutoFillBackground(true);
    widget.resize(width, widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height());
    widget.show();
    QCoreApplication::processEvents();
    widget.resize(width, widget.sizeHint().height());
    QCoreApplication::processEvents();
}

} // namespace kavel::test
