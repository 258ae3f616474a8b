#pragma once

#include <QList>
#include <QRectF>

namespace kavel::KavelyDesktopGeometry {

// Keeps the desktop figure on a screen: the frame moved, never resized, into the screen
// rectangle it overlaps most (the earlier one on equal overlap, so the first when it overlaps
// none). `screens` are the screens' available areas, the primary first; with none the frame is
// returned as it is. A coordinate that is not finite starts from that screen's edge. A frame
// larger than the screen ends at the screen's smaller edge (left; in Qt's coordinates, the top).
QRectF visibleFrame(const QRectF& frame, const QList<QRectF>& screens);

} // namespace kavel::KavelyDesktopGeometry
