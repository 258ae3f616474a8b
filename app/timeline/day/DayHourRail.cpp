/*
 * Paints a column of time labels and, over it, up to three time markers, all placed from one
 * minute range and one height per minute. setRail replaces the whole input at once and asks for a
 * repaint; nothing is computed until the painting or a reader needs it. tickTop and markerRect are
 * the one source of positions for both paintEvent and paintedParts, so what assistive technology
 * is told lies where the pixels are.
 */
#include "timeline/day/DayHourRail.h"

#include "timeline/accessibility/PaintedPartAccessible.h"

#include "domain/timeline/TimelineLogic.h"
#include "timeline/geometry/DayTimelineGeometry.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QPainter>

#include <algorithm>

namespace kavel {

namespace G = DayTimelineGeometry;

namespace {

QFont digits(double size, QFont::Weight weight)
{
    QFont f = systemFont(size, weight);
    return f;
}

} // namespace

DayHourRail::DayHourRail(QWidget* parent) : QWidget(parent)
{
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("timelineRail"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DayHourRail::setRail(MinuteRange range, double minuteHeight, std::optional<std::int64_t> currentMinute,
                          std::optional<std::int64_t> interactionStart, std::optional<std::int64_t> interactionEnd)
{
    m_range = range;
    m_minuteHeight = minuteHeight;
    m_current = currentMinute;
    m_start = interactionStart;
    m_end = interactionEnd;
    update();
}

// Both ends or neither: a span with one end still unknown gives an empty list, so no lone marker
// is painted.
std::vector<std::int64_t> DayHourRail::interactionMarkers() const
{
    if (!m_start || !m_end)
        return {};
    return {*m_start, *m_end};
}

// Lists the parts in the order paintEvent draws them. toAlignedRect rounds outwards, so an element
// covers the whole painted box.
std::vector<PaintedPart> DayHourRail::paintedParts() const
{
    std::vector<PaintedPart> parts;
    for (std::int64_t m : G::railTicks(m_range))
        parts.push_back({QStringLiteral("timelineTick-") + QString::number(m), TimelineLogic::format(m),
                         QAccessible::StaticText, QRectF(0, tickTop(m), 48, 14).toAlignedRect()});
    if (m_current)
        parts.push_back({QStringLiteral("currentTimeRailMarker"), TimelineLogic::format(*m_current),
                         QAccessible::StaticText, markerRect(*m_current).toAlignedRect()});
    for (std::int64_t m : interactionMarkers())
        parts.push_back({QStringLiteral("activeTime-") + QString::number(m), TimelineLogic::format(m),
                         QAccessible::StaticText, markerRect(m).toAlignedRect()});
    return parts;
}

// The label starts 6 above its minute: a y of 78 gives 72. A y of 2 would give -4 and is held at
// 0, so the first label is not cut off.
double DayHourRail::tickTop(std::int64_t minute) const
{
    return std::max(0.0, G::yOf(minute, m_range.lower, m_minuteHeight) - 6);
}

// Centred on the minute's y: at 100 the box reaches from 90 to 110.
QRectF DayHourRail::markerRect(std::int64_t minute) const
{
    return {3, G::yOf(minute, m_range.lower, m_minuteHeight) - 10, 48, 20};
}

// Leaves the painter's pen, brush and font changed, so callers draw what relies on them first.
void DayHourRail::paintMarker(QPainter& p, std::int64_t minute, bool current) const
{
    const QRectF box = markerRect(minute);
    p.setPen(Qt::NoPen);
    p.setBrush(current ? Palette::current.resolve(*this) : Palette::kavel.resolve(*this));
    p.drawRoundedRect(box, 5, 5);
    p.setFont(digits(10, QFont::Bold));
    p.setPen(current ? QColor(Qt::white) : Palette::ink.resolve(*this));
    p.drawText(box, Qt::AlignCenter, TimelineLogic::format(minute));
}

void DayHourRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor muted = Palette::muted.resolve(*this);
    const QFont hour = digits(11, QFont::DemiBold);
    const QFont other = digits(9, QFont::Normal);
    p.setPen(muted);
    // The muted pen is set once for this loop, so the markers come after it; they also have to
    // cover the labels. Minute 540 divides by 60 and gets the larger hour font, 570 leaves 30 and
    // gets the smaller one.
    for (std::int64_t m : G::railTicks(m_range)) {
        p.setFont(m % 60 == 0 ? hour : other);
        p.drawText(QRectF(0, tickTop(m), 48, 14), Qt::AlignRight | Qt::AlignTop, TimelineLogic::format(m));
    }
    if (m_current)
        paintMarker(p, *m_current, true);
    for (std::int64_t m : interactionMarkers())
        paintMarker(p, m, false);
}

} // namespace kavel
