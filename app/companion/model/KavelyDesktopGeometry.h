#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace kavel::KavelyDesktopGeometry {

// Keeps the desktop figure on a screen: the frame moved, never resized, into the screen
// rectangle it overlaps most (the earlier one on equal overlap, so the first when it overlaps
// none). `screens` are the screens' available areas, the primary first; with none the frame is
// returned as it is. A coordinate that is not finite starts from that screen's edge. A frame
// larger than the screen ends at the screen's smaller edge (left; in Qt's coordinates, the top).
QRectF visibleFrame(const QRectF& frame, const QList<QRectF>& screens);

// The figure's window, in logical pixels.
inline constexpr double figureWidth = 116;
inline constexpr double figureHeight = 140;
// Where the figure first stands: 24 in from the right and the bottom of the available area.
QPointF defaultOrigin(const QRectF& available);

// A point as the defaults keep it, "{x, y}", and read back; a text that holds no such point
// reads as the origin.
QString positionText(const QPointF& point);
QPointF positionFromText(const QString& text);

} // namespace kavel::KavelyDesktopGeometry
