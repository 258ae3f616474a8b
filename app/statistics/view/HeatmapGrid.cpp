/*
 * Draws the geometry's days as painted cells of one fixed-size widget and turns pointer and
 * keyboard input back into a day. The geometry maps an index to a cell and a point to an index in
 * its own coordinates, which lie one point inside the widget's; painting, hit tests, scrolling and
 * accessible parts all apply that shift. A left click and the confirming keys end in the same
 * callback, while the arrow keys only move the focused index.
 */
#include "statistics/view/HeatmapGrid.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsTexts.h"
#include "statistics/view/StatisticsTheme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <cmath>

namespace kavel {

HeatmapGrid::HeatmapGrid(HeatmapGeometry geometry, Calendar calendar, std::function<void(Date)> choose, QWidget* parent)
    : QWidget(parent), m_geometry(std::move(geometry)), m_calendar(std::move(calendar)), m_choose(std::move(choose))
{
    // Before anything asks for the widget's accessible element, which is then kept.
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("statisticsHeatmapGrid"));
    setAccessibleName(l10n(u"Activity rhythm"));
    // A grid without days has no cell to put the ring on, so it takes no focus at all.
    setFocusPolicy(m_geometry.days.empty() ? Qt::NoFocus : Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QSize HeatmapGrid::sizeHint() const
{
    // One point of room on each side for the focus ring.
    return {int(std::ceil(m_geometry.width())) + 2, int(HeatmapGeometry::height()) + 2};
}

// The index must be below the number of days; it is not checked here.
QString HeatmapGrid::help(std::size_t day) const
{
    const StatisticsDay& d = m_geometry.days[day];
    const QString date = SkeletonDateFormat::format(d.date, u"yMMMMEEEEd", toText(AppLocalization::shared().language()),
                                                    m_calendar.timeZone());
    return date + u" · " + TimelineLogic::durationLabel(d.minutes);
}

bool HeatmapGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event's position is in widget coordinates: take off the one-point margin before
        // asking the geometry.
        if (const std::optional<std::size_t> day = m_geometry.dayAt(QPointF(help->pos()) - QPointF(1, 1)))
            QToolTip::showText(help->globalPos(), this->help(*day), this);
        else
            QToolTip::hideText();
        // Handled even where no day lies under the pointer, so that the base class does not answer
        // with a tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}

void HeatmapGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(1, 1);
    p.setPen(Qt::NoPen);
    const AppearanceLook look = lookOf(*this);
    for (std::size_t i = 0; i < m_geometry.days.size(); ++i) {
        const std::int64_t minutes = m_geometry.days[i].minutes;
        // Days without minutes take the faint border colour, so the opacity is worked out for
        // non-zero minutes only.
        p.setBrush(minutes != 0 ? StatisticsTheme::sage.resolve(look, heatmapOpacity(minutes, m_geometry.maximum))
                                : StatisticsTheme::border.resolve(look, 0.65));
        p.drawRoundedRect(m_geometry.cell(i), 2, 2);
    }
    // Drawn after all the cells, as the ring reaches one point beyond its own and a later cell
    // could cover it.
    if (hasFocus() && m_focused)
        paintFocusRing(p, *this, m_geometry.cell(*m_focused).adjusted(-1, -1, 1, 1), 3);
}

void HeatmapGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<std::size_t> day = m_geometry.dayAt(event->position() - QPointF(1, 1)))
        m_choose(m_geometry.days[*day].date);
}

void HeatmapGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The first focus starts at the first day; coming back later keeps the day that was focused
    // before.
    if (!m_focused && !m_geometry.days.empty())
        m_focused = 0;
    showFocused();
    update();
}

void HeatmapGrid::keyPressEvent(QKeyEvent* event)
{
    if (!m_focused)
        return QWidget::keyPressEvent(event);
    // Signed, so that a step before the first day gives a negative number instead of wrapping
    // round: Left on index 3 gives -4.
    const auto count = std::ptrdiff_t(m_geometry.days.size());
    std::ptrdiff_t step = 0;
    switch (event->key()) {
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Down: step = 1; break;
    // A column holds one week, so the same weekday in the next column is seven days away: Right on
    // index 10 leads to 17.
    case Qt::Key_Left: step = -7; break;
    case Qt::Key_Right: step = 7; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: m_choose(m_geometry.days[*m_focused].date); return;
    default: return QWidget::keyPressEvent(event);
    }
    const std::ptrdiff_t next = std::ptrdiff_t(*m_focused) + step;
    // A step past either end leaves the focus where it is, and the key still counts as handled.
    if (next >= 0 && next < count) {
        m_focused = std::size_t(next);
        showFocused();
        update();
    }
}

void HeatmapGrid::showFocused()
{
    if (!m_focused)
        return;
    // The grid is wider than the card: the scroller it sits in brings the focused day into view.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // The cell's position is only valid for the scroller whose content is this grid. The
            // nearest scroller ends the search either way.
            if (area->widget() == this) {
                const QPointF centre = m_geometry.cell(*m_focused).center() + QPointF(1, 1);
                // Keeps 20 points clear to the left and right of the cell's centre, none above or
                // below.
                area->ensureVisible(int(centre.x()), int(centre.y()), 20, 0);
            }
            return;
        }
    }
}

// One part per day, in the order of the days, with its rectangle in widget coordinates and rounded
// outwards to whole pixels.
std::vector<PaintedPart> HeatmapGrid::paintedParts() const
{
    std::vector<PaintedPart> parts;
    parts.reserve(m_geometry.days.size());
    for (std::size_t i = 0; i < m_geometry.days.size(); ++i) {
        const StatisticsDay& d = m_geometry.days[i];
        parts.push_back({QStringLiteral("statisticsHeatmapDay-%1").arg(m_calendar.localDate(d.date).toString(Qt::ISODate)),
                         StatisticsTexts::abbreviatedDate(d.date, m_calendar), QAccessible::Button,
                         m_geometry.cell(i).translated(1, 1).toAlignedRect(), TimelineLogic::durationLabel(d.minutes)});
    }
    return parts;
}

} // namespace kavel
