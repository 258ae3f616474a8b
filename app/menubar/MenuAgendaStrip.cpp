/*
 * Paints the hours around now and turns pointer movement over the capsules into hover requests.
 * setAgenda() stores the rows and the now from which positions follow; capsules and labels are
 * worked out afresh from them and the current width for painting, tool tips and hit tests, so no
 * cached layout has to be kept in step. Hover makes a round trip: pointAt() emits a request, the
 * owner decides, and setHoveredRowID() brings the result back without emitting. m_underPointer
 * holds what the mouse is over, m_hovered what the owner settled on.
 */
#include "menubar/MenuAgendaStrip.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/PlainToolTip.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace kavel {

namespace Geometry = MenuAgendaStripGeometry;

namespace {
constexpr int captionGap = 6;
// The vertical middle of label, gap and rule taken together. With a label 12 high the group
// measures 12 + 8 + 31 = 51, so it starts at 25 - 25.5 = -0.5.
constexpr double tickCentreY = 25;
constexpr double ruleHeight = 31;
constexpr double labelGap = 8;

QFont tickFont() { return systemFont(10, QFont::Medium); }
QFont captionFont() { return systemFont(10); }

// Calendar and planned blocks share the colour after the switch. Without a default case a compiler
// can warn when a new kind is not handled here.
QColor fillOf(BlockKind kind, const QWidget& widget)
{
    switch (kind) {
    case BlockKind::logged:
        return Palette::kavel.resolve(widget);
    case BlockKind::pause:
        return Palette::pause.resolve(widget);
    case BlockKind::calendar:
    case BlockKind::planned:
        break;
    }
    return Palette::calendarBorder.resolve(widget);
}
} // namespace

// The agenda service is kept by reference and has to outlive the strip. The calendar comes through
// a function, so a changed calendar or time zone counts from the next call on.
MenuAgendaStrip::MenuAgendaStrip(const MeetingAgendaService& meetings, std::function<Calendar()> currentCalendar,
                                 QWidget* parent)
    : QWidget(parent), m_meetings(meetings), m_currentCalendar(std::move(currentCalendar))
{
    setObjectName(QStringLiteral("menuAgendaStrip"));
    // Without tracking, Qt sends move events only while a button is held, and plain pointing would
    // mark nothing.
    setMouseTracking(true);
    setAccessibleName(l10n(u"Zeitfenster rund um jetzt"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuAgendaStrip::setAgenda(std::vector<MenuAgendaRow> rows, Date now)
{
    if (rows == m_rows && now == m_now)
        return;
    m_rows = std::move(rows);
    m_now = now;
    setAccessibleName(l10n(u"Zeitfenster rund um jetzt"));
    update();
}

void MenuAgendaStrip::setHoveredRowID(const std::optional<QString>& id)
{
    // exchange() stores the new id and returns the old one, so the strip repaints only on a real
    // change.
    if (std::exchange(m_hovered, id) != id)
        update();
}

Date MenuAgendaStrip::windowStart() const
{
    return Geometry::windowStart(m_now, m_currentCalendar ? m_currentCalendar() : Calendar());
}

std::vector<Geometry::Capsule> MenuAgendaStrip::capsules() const
{
    return Geometry::capsules(m_rows, windowStart(), width());
}

QSize MenuAgendaStrip::sizeHint() const
{
    return {434, static_cast<int>(Geometry::canvasHeight) + captionGap + QFontMetrics(captionFont()).height()};
}

bool MenuAgendaStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::vector<Geometry::Capsule> all = capsules();
        // Passing the hovered id makes the tool tip name the capsule that is painted on top where
        // several overlap.
        const std::optional<QString> id = Geometry::capsuleAt(all, help->pos(), m_hovered);
        const auto found = std::find_if(all.begin(), all.end(), [&id](const auto& c) { return id && c.id == *id; });
        if (found != all.end())
            QToolTip::showText(help->globalPos(), plainToolTip(found->title), this, found->rect.toAlignedRect());
        else
            QToolTip::hideText();
        // The event counts as handled even between capsules, where an earlier tip is hidden
        // instead.
        return true;
    }
    return QWidget::event(event);
}

void MenuAgendaStrip::mouseMoveEvent(QMouseEvent* event)
{
    pointAt(Geometry::capsuleAt(capsules(), event->position(), m_hovered));
    QWidget::mouseMoveEvent(event);
}

void MenuAgendaStrip::leaveEvent(QEvent* event)
{
    pointAt(std::nullopt);
    QWidget::leaveEvent(event);
}

void MenuAgendaStrip::pointAt(const std::optional<QString>& id)
{
    // Movement within one capsule ends at the comparison below. Going straight from capsule A to B
    // sends just B; going from A to empty space sends nullopt, provided A is still the hovered
    // row.
    const std::optional<QString> left = std::exchange(m_underPointer, id);
    if (left == id)
        return;
    // Leaving clears only this capsule's own id; another capsule may have set it meanwhile.
    if (left && m_hovered == left && !id)
        Q_EMIT hoverChangeRequested(std::nullopt);
    if (id)
        Q_EMIT hoverChangeRequested(id);
}

void MenuAgendaStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawTicks(painter);
    drawCapsules(painter);
    drawNowMarker(painter);
    drawCaption(painter);
}

std::vector<MenuAgendaStrip::TickLabel> MenuAgendaStrip::tickLabels() const
{
    const QFontMetricsF metrics(tickFont());
    // drawTicks() repeats this formula to place the rules under the labels, so the two must change
    // together.
    const double top = tickCentreY - (metrics.height() + labelGap + ruleHeight) / 2;
    const std::vector<Date> times = Geometry::tickTimes(windowStart());
    const std::vector<double> centres = Geometry::tickCentres(width());
    std::vector<TickLabel> labels;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const QString text = m_meetings.formatTime(times[i], true);
        const double labelWidth = metrics.horizontalAdvance(text);
        labels.push_back({text, QRectF(Geometry::labelLeft(centres[i], labelWidth, width()), top, labelWidth,
                                       metrics.height())});
    }
    return labels;
}

void MenuAgendaStrip::drawTicks(QPainter& painter) const
{
    const QFont font = tickFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double top = tickCentreY - (metrics.height() + labelGap + ruleHeight) / 2;
    const std::vector<double> centres = Geometry::tickCentres(width());
    const std::vector<TickLabel> labels = tickLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        painter.setPen(Palette::ink.resolve(*this));
        painter.drawText(labels[i].rect, Qt::AlignCenter, labels[i].text);
        // Half a pixel to the left centres the one pixel wide rule on its tick. Near the edges a
        // label may be shifted while its rule stays at the tick.
        painter.fillRect(QRectF(centres[i] - 0.5, top + metrics.height() + labelGap, 1, ruleHeight),
                         Palette::line.resolve(*this));
    }
}

void MenuAgendaStrip::drawCapsules(QPainter& painter) const
{
    // The partition reorders a local copy and keeps the order of the rest, which the backward
    // search in capsuleAt() relies on to find the topmost one.
    std::vector<Geometry::Capsule> all = capsules();
    // The hovered capsule lies above the others.
    std::stable_partition(all.begin(), all.end(), [this](const auto& c) { return !(m_hovered && c.id == *m_hovered); });
    const QColor outline = Palette::muted.resolve(lookOf(*this), 0.5);
    for (const Geometry::Capsule& c : all) {
        const double radius = std::min(c.rect.width(), c.rect.height()) / 2;
        QPainterPath path;
        // The half pixel inset keeps the one pixel outline inside the capsule's rectangle.
        path.addRoundedRect(c.rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, fillOf(c.kind, *this));
        painter.strokePath(path, QPen(outline, 1));
    }
}

void MenuAgendaStrip::drawNowMarker(QPainter& painter) const
{
    const double x = Geometry::nowMarkerX(m_now, windowStart(), width());
    // The marker's left edge, not its middle, sits at now. It runs from 17 to 55 and is painted
    // after the capsules, so it crosses over them.
    painter.fillRect(QRectF(x, 17, 2, 38), Palette::ink.resolve(*this));
}

void MenuAgendaStrip::drawCaption(QPainter& painter) const
{
    painter.setFont(captionFont());
    painter.setPen(Palette::muted.resolve(*this));
    const QRectF caption(0, Geometry::canvasHeight + captionGap, width(), height() - Geometry::canvasHeight - captionGap);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop, l10n(u"Zeitfenster rund um jetzt"));
}

} // namespace kavel
