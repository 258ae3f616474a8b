#pragma once

#include "foundation/core/Date.h"
#include "menubar/model/MenuAgendaRow.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// Where the agenda strip draws: an eight-hour window from two hours before the hour of now, its
// hour ticks, a capsule per timed row and the now marker, in logical pixels of a canvas `width`
// wide and `canvasHeight` high. Pure, so the strip's widget only paints and hit-tests.
namespace MenuAgendaStripGeometry {

inline constexpr double windowSeconds = 8 * 3600;
inline constexpr double canvasHeight = 56;
inline constexpr int tickCount = 9;

struct Capsule {
    QString id;
    QRectF rect;
    BlockKind kind = BlockKind::calendar;
    QString title;

    friend bool operator==(const Capsule&, const Capsule&) = default;
};

// The start of the hour holding `now` in `calendar`, less two hours.
Date windowStart(Date now, const Calendar& calendar);
// The instants of the ticks, from windowStart on, an hour apart.
std::vector<Date> tickTimes(Date windowStart);
// The ticks' centres, kept 10 inside either edge.
std::vector<double> tickCentres(double width);
// The left edge of a tick's label: centred on the tick, yet wholly inside the canvas.
double labelLeft(double centre, double labelWidth, double width);
// The capsules of the rows that are not all-day and overlap the window, in the rows' order.
std::vector<Capsule> capsules(const std::vector<MenuAgendaRow>& rows, Date windowStart, double width);
double nowMarkerX(Date now, Date windowStart, double width);
// The capsule under `point`, by its rounded shape; a hovered capsule lies above the others, and
// of the rest the one drawn last.
std::optional<QString> capsuleAt(const std::vector<Capsule>& capsules, QPointF point,
                                 const std::optional<QString>& hovered);

} // namespace MenuAgendaStripGeometry

} // namespace kavel
