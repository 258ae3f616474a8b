/*
 * Fills a strip fixed at one pixel high, stretched by layouts, resolving its colour against the
 * widget at each paint.
 */
#include "ui/controls/Divider.h"

#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

Divider::Divider(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::line.resolve(*this));
}

} // namespace kavel
