/*
 * Paints the time labels beside the lanes from a layout that the rail borrows but does not own.
 */
#include "timeline/week/WeekTimeRail.h"

#include "domain/timeline/TimelineLogic.h"
#include "timeline/geometry/WeekTimelineGeometry.h"
#include "timeline/week/WeekPainting.h"
#include "ui/palette/Palette.h"

#include <QPainter>

namespace kavel {

namespace G = WeekTimelineGeometry;

WeekTimeRail::WeekTimeRail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("weekTimeRail"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WeekTimeRail::setWeekLayout(const WeekLayout* layout)
{
    // The layout must outlive its use here. The repaint is requested even for the same pointer,
    // because its contents may have been recomputed in place.
    m_layout = layout;
    update();
}

void WeekTimeRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
    p.fillRect(QRectF(width() - 1, 0, 1, height()), Palette::line.resolve(*this));
    if (!m_layout)
        return;
    p.setFont(WeekPainting::digits(10, QFont::Medium));
    p.setPen(Palette::muted.resolve(*this));
    for (std::int64_t m : G::railMinutes(m_layout->range)) {
        // Lifts the label 6 pixels so it sits about level with its minute, clamped so the first is
        // not cut off. At 1.15 pixels per minute, minute 540 in a range from 480 gets 63.
        const double top = std::max(m_layout->minuteHeight * double(m - m_layout->range.lower) - 6, 0.0);
        p.drawText(QRectF(0, top, width() - 7, 14), Qt::AlignRight | Qt::AlignTop, TimelineLogic::format(m));
    }
}
} // namespace kavel
