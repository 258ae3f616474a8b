#include "capture/gaps/GapDissolve.h"

#include <QPainter>

#include <cmath>

namespace kavel {

void GapDissolve::paint(QPainter& painter, const QPixmap& picture, const QRectF& target) const
{
    if (opacity() <= 0 || picture.isNull())
        return;
    QPixmap drawn = picture;
    const double radius = blurRadius();
    if (radius >= 0.5) {
        // A cheap blur that stays within a frame's budget: down-sample by the radius and draw the
        // small picture back up smoothly.
        const double ratio = picture.devicePixelRatio();
        const QSize full = picture.size();
        const QSize small(std::max(1, int(std::lround(full.width() / (1 + radius)))),
                          std::max(1, int(std::lround(full.height() / (1 + radius)))));
        drawn = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        drawn.setDevicePixelRatio(ratio);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The first transform applies last: the scale about the centre, then the lift.
    painter.translate(0, -offsetUp());
    const QPointF centre = target.center();
    painter.translate(centre.x(), centre.y());
    painter.scale(scale(), scale());
    painter.translate(-centre.x(), -centre.y());
    painter.setOpacity(painter.opacity() * opacity());
    painter.drawPixmap(target, drawn, QRectF(QPointF(0, 0), drawn.size()));
    painter.restore();
}

} // namespace kavel
