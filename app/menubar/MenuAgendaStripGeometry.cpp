/*
 * Turns instants into positions on the strip by plain arithmetic without state. windowStart()
 * comes first, because its result is the origin that ticks, capsules and now marker are measured
 * from; they match only when given the same start and width. capsuleAt() then searches the
 * finished capsules, whose order stands for the painting order.
 */
#include "menubar/MenuAgendaStripGeometry.h"

#include "foundation/core/Calendar.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavel::MenuAgendaStripGeometry {

namespace {
constexpr double edgeInset = 10;
constexpr double capsuleTop = 29;
constexpr double capsuleHeight = 12;
constexpr double shortestCapsule = 3;

QPainterPath shape(const QRectF& rect)
{
    QPainterPath path;
    // Half the shorter side gives round ends; a capsule 3 wide and 12 high gets a radius of 1.5.
    const double radius = std::min(rect.height(), rect.width()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}
} // namespace

Date windowStart(Date now, const Calendar& calendar)
{
    const QDateTime local = calendar.localDateTime(now);
    // Seconds into the local hour, so a zone half an hour off still starts at its own full hour.
    // Zone offsets are whole seconds, so the fraction of a second is the instant's own.
    const double intoHour = local.time().minute() * 60 + local.time().second() + (now.seconds - std::floor(now.seconds));
    // 7200 seconds are the two hours before now's hour. At 10:25:30 local time intoHour is 1530,
    // so the window starts at 08:00.
    return Date{now.seconds - intoHour - 7200};
}

std::vector<Date> tickTimes(Date start)
{
    std::vector<Date> times;
    // Nine ticks enclose eight hours, so both ends of the window have one.
    for (int i = 0; i < tickCount; ++i)
        times.push_back(Date{start.seconds + i * 3600.0});
    return times;
}

std::vector<double> tickCentres(double width)
{
    std::vector<double> centres;
    // At a width of 434 the ticks fall at 10, 54.25, 108.5 and so on up to 424; just the outer two
    // are moved. The inner max keeps the upper bound from dropping below the lower one, which
    // clamp() requires, when the width is under 20.
    for (int i = 0; i < tickCount; ++i)
        centres.push_back(std::clamp(width * i / (tickCount - 1), edgeInset, std::max(edgeInset, width - edgeInset)));
    return centres;
}

double labelLeft(double centre, double labelWidth, double width)
{
    // A label wider than twice the inset would reach past the edge: "11 AM" would show as "1 AM".
    return std::clamp(centre - labelWidth / 2, 0.0, std::max(0.0, width - labelWidth));
}

std::vector<Capsule> capsules(const std::vector<MenuAgendaRow>& rows, Date start, double width)
{
    std::vector<Capsule> result;
    const double end = start.seconds + windowSeconds;
    for (const MenuAgendaRow& row : rows) {
        // Touching the window is not enough: with a window from 08:00 to 16:00, a row ending at
        // 08:00 or starting at 16:00 is left out.
        if (row.isAllDay() || row.end.seconds <= start.seconds || row.start.seconds >= end)
            continue;
        // Rows that reach beyond the window are cut at its edges. For a window from 08:00 and a
        // width of 434, a row from 07:30 to 09:00 runs from 0 to 54.25.
        const double x0 = width * std::max(0.0, (row.start.seconds - start.seconds) / windowSeconds);
        const double x1 = width * std::min(1.0, (row.end.seconds - start.seconds) / windowSeconds);
        // The minimum width grows to the right, so even a row of no duration stays visible and can
        // be pointed at.
        result.push_back({row.id, QRectF(x0, capsuleTop, std::max(x1 - x0, shortestCapsule), capsuleHeight), row.kind,
                          row.title});
    }
    return result;
}

double nowMarkerX(Date now, Date start, double width)
{
    // With a start from windowStart() for the same now, the marker lies from a quarter to just
    // under three eighths of the width.
    return width * (now.seconds - start.seconds) / windowSeconds;
}

std::optional<QString> capsuleAt(const std::vector<Capsule>& all, QPointF point, const std::optional<QString>& hovered)
{
    // The hovered capsule is tried first because it is painted on top, wherever it stands in the
    // list.
    if (hovered) {
        for (const Capsule& c : all) {
            if (c.id == *hovered && shape(c.rect).contains(point))
                return c.id;
        }
    }
    // Later capsules are painted over earlier ones, so the search runs backwards.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (shape(it->rect).contains(point))
            return it->id;
    }
    return std::nullopt;
}

} // namespace kavel::MenuAgendaStripGeometry
