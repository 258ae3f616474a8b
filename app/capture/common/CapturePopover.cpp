/*
 * Wraps one form widget in a Qt popup window, places it under an anchor and passes its hiding on
 * through a callback.
 */
#include "capture/common/CapturePopover.h"

#include "ui/palette/Palette.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

CapturePopover::CapturePopover(QWidget* content, QWidget* parent) : QFrame(parent, Qt::Popup)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(content);
}

void CapturePopover::showBelow(const QWidget& anchor)
{
    // Sized before it is shown, so that it appears at its content's size.
    adjustSize();
    move(anchor.mapToGlobal(QPoint(0, anchor.height() + 4)));
    show();
    activateWindow();
}

void CapturePopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (onHidden)
        onHidden();
}

void CapturePopover::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::panel.resolve(*this));
    p.setPen(Palette::line.resolve(*this));
    // A one-pixel outline of the full rectangle would fall just outside the right and bottom
    // edges, hence the inset.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kavel
