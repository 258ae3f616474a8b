#include "statistics/view/AllocationDonut.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/geometry/DonutGeometry.h"
#include "ui/controls/FittingLabel.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kavel {

namespace {

// An annular sector, `start` and `span` in degrees clockwise from the top.
QPainterPath sectorPath(QPointF c, double inner, double outer, double start, double span)
{
    // Qt counts angles anticlockwise from three o'clock.
    const double from = 90 - start;
    QPainterPath path;
    path.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), from);
    path.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), from, -span);
    path.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), from - span, span);
    path.closeSubpath();
    return path;
}

// Text shrunk to fit a width down to a share of its size, then cut.
void fittedText(QPainter& p, const QRectF& box, const QString& text, QFont font, double least)
{
    // The screens' fonts are sized in pixels.
    const int size = font.pixelSize();
    for (double scale = 1; scale >= least - 1e-9; scale -= 0.05) {
        font.setPixelSize(std::max(1, int(std::lround(size * scale))));
        if (QFontMetricsF(font).horizontalAdvance(text) <= box.width())
            break;
    }
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

AllocationDonut::AllocationDonut(StatisticsScreen& view, const StatisticsResult& result, QWidget* parent)
    : QWidget(parent), m_view(view), m_allocations(result.allocations), m_total(result.minutes),
      m_mode(title(result.query.mode))
{
    // Before anything asks for the widget's accessible element, which is then kept.
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("statisticsDonut"));
    setAccessibleName(title(result.query.mode) + u", " + TimelineLogic::durationLabel(m_total));
    setFixedHeight(112);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::vector<std::int64_t> AllocationDonut::minutes() const
{
    std::vector<std::int64_t> out;
    out.reserve(m_allocations.size());
    for (const StatisticsAllocation& a : m_allocations)
        out.push_back(a.minutes);
    return out;
}

QPointF AllocationDonut::centre() const
{
    return QRectF(rect()).center();
}

double AllocationDonut::outerRadius() const
{
    return std::max(1.0, std::min(width(), height()) / 2.0 - 1);
}

void AllocationDonut::selectAt(QPointF point)
{
    const std::vector<std::int64_t> values = minutes();
    std::int64_t total = 0;
    for (std::int64_t m : values)
        total += m;
    const std::optional<double> value = donutValueAt(point, centre(), innerRadius(), outerRadius(), total);
    if (!value)
        return;
    if (const std::optional<std::size_t> i = allocationAtValue(values, *value))
        m_view.selectAllocation(m_allocations[*i].id);
}

void AllocationDonut::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectAt(event->position());
}

void AllocationDonut::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const double outer = outerRadius();
    const double inner = innerRadius();
    const std::vector<DonutSector> sectors = donutSectors(minutes(), (inner + outer) / 2);
    // Corners of 2 pt: each sector is drawn 2 pt smaller all round and stroked back out with a
    // round join; a sector too thin for that is filled as it is.
    const double corner = 2;
    const double cornerDegrees = corner / ((inner + outer) / 2) * 180 / std::numbers::pi;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const DonutSector& s = sectors[i];
        if (s.span <= 0)
            continue;
        const QColor colour = m_view.color(m_allocations[i].id).resolve(*this);
        p.setBrush(colour);
        if (s.span >= 360 - 1e-9) {
            p.setPen(Qt::NoPen);
            p.drawPath(sectorPath(c, inner, outer, 0, 359.999));
        } else if (s.span > 2 * cornerDegrees && outer - inner > 2 * corner) {
            p.setPen(QPen(colour, 2 * corner, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(sectorPath(c, inner + corner, outer - corner, s.start + cornerDegrees, s.span - 2 * cornerDegrees));
        } else {
            p.setPen(Qt::NoPen);
            p.drawPath(sectorPath(c, inner, outer, s.start, s.span));
        }
    }
    // The total and the time mode in the hole. The total is the figure the card is for: below
    // 65 % it shrinks on rather than lose its end.
    p.setPen(Palette::ink.resolve(*this));
    p.setFont(totalFont());
    p.drawText(totalBox(), Qt::AlignCenter, TimelineLogic::durationLabel(m_total));
    p.setPen(Palette::muted.resolve(*this));
    fittedText(p, QRectF(c.x() - 40, c.y() + 5, 80, 12), m_mode, systemFont(9), 0.7);
}

QRectF AllocationDonut::totalBox() const
{
    const QPointF c = centre();
    return {c.x() - 40, c.y() - 14, 80, 18};
}

QFont AllocationDonut::totalFont() const
{
    return fittingFont(systemFont(14, QFont::DemiBold), TimelineLogic::durationLabel(m_total), totalBox().width());
}

std::vector<PaintedPart> AllocationDonut::paintedParts() const
{
    std::vector<PaintedPart> parts;
    const QPointF c = centre();
    const double outer = outerRadius();
    const std::vector<DonutSector> sectors = donutSectors(minutes(), (innerRadius() + outer) / 2);
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const StatisticsAllocation& a = m_allocations[i];
        const QRect bounds = sectorPath(c, innerRadius(), outer, sectors[i].start, std::max(sectors[i].span, 0.1))
                                 .boundingRect()
                                 .toAlignedRect();
        parts.push_back({QStringLiteral("statisticsSector-") + a.id, m_view.allocationName(a.id), QAccessible::Graphic,
                         bounds, TimelineLogic::durationLabel(a.minutes)});
    }
    return parts;
}

} // namespace kavel
