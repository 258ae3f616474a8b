/*
 * Paints one header cell per day of the current week layout and turns clicks and tooltips on those
 * cells into day actions. The layout supplies the horizontal position, flags and totals of each
 * day, while the store supplies the calendar and the navigation. Painting and hit testing read the
 * same layout, so a click lands on the cell that was drawn. Without a layout the widget shows only
 * its background and reacts to neither.
 */
#include "timeline/week/WeekDayHeaders.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Calendar.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreNavigation.h"
#include "timeline/week/WeekPainting.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace kavel {

namespace {

// Weekday names follow the language chosen in the app, which can differ from the system's locale.
QLocale interfaceLocale()
{
    return QLocale(toText(AppLocalization::shared().language()));
}

// A text fitted on one line: shrunk to 80 % at most, then cut.
void drawFitted(QPainter& p, const QRectF& box, int flags, const QString& text, QFont font)
{
    // A QFont has either a point size or a pixel size, and the unset one reads -1. The size is
    // therefore read, and later written, in the unit the font really uses.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > box.width() && natural > 0) {
        // A text of natural width 100 in a box of 90 is scaled by 0.9 and fits. One of width 200
        // stops at 0.8, still needs about 160, and is cut with an ellipsis below.
        const double scale = std::max(0.8, box.width() / natural);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(size * scale);
        else
            font.setPixelSize(std::max(1, int(size * scale)));
    }
    p.setFont(font);
    // Measured anew, because the font may have become smaller since the natural width was taken.
    p.drawText(box, flags, QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()));
}

} // namespace

WeekDayHeaders::WeekDayHeaders(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("weekDayHeaders"));
    setCursor(Qt::PointingHandCursor);
}

// Only the pointer is kept, so the caller owns the layout and must keep it alive until another one
// or null is set. After changing a layout in place, call this again to get a repaint.
void WeekDayHeaders::setWeekLayout(const WeekLayout* layout)
{
    m_layout = layout;
    update();
}

std::optional<std::size_t> WeekDayHeaders::dayAt(QPointF point) const
{
    if (!m_layout)
        return std::nullopt;
    for (std::size_t i = 0; i < m_layout->days.size(); ++i) {
        const auto& d = m_layout->days[i];
        // The right and lower edges are exclusive, so a point on the border between two columns
        // belongs to the right one alone.
        if (point.x() >= d.x && point.x() < d.x + d.width && point.y() >= 0 && point.y() < height())
            return i;
    }
    return std::nullopt;
}

QString WeekDayHeaders::identifier(std::size_t day) const
{
    // An index beyond the layout's days makes at() throw, and a layout must be set; the same holds
    // for the other texts taken by index.
    return QStringLiteral("weekDay-") + m_store.dateID(m_layout->days.at(day).date);
}

QString WeekDayHeaders::helpText(std::size_t day) const
{
    if (m_layout->days.at(day).active)
        return l10n(u"Tag öffnen");
    return l10n(u"Arbeitsfrei") + QStringLiteral(" · ") + l10n(u"Tag öffnen");
}

QString WeekDayHeaders::accessibleValue(std::size_t day) const
{
    // Decided by the day's window, whereas helpText() goes by the active flag.
    return m_layout->days.at(day).window ? l10n(u"Arbeitstag") : l10n(u"Arbeitsfrei");
}

// The order of the lines is fixed, since paintEvent() picks them by index: worked time, open time,
// then the number of unreviewed entries. An inactive day gives an empty list, and the third line
// exists only when that number is at least 1.
QStringList WeekDayHeaders::figures(std::size_t day) const
{
    const auto& d = m_layout->days.at(day);
    if (!d.active)
        return {};
    QStringList lines{l10n(u"Geleistete Arbeit ") + TimelineLogic::durationLabel(d.summary.worked),
                      l10n(u"Offen ") + TimelineLogic::durationLabel(d.summary.missing)};
    if (d.summary.unreviewed >= 1)
        lines << QString::number(d.summary.unreviewed);
    return lines;
}

void WeekDayHeaders::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Palette::paper.resolve(*this));
    if (!m_layout)
        return;
    const QLocale locale = interfaceLocale();
    const Calendar& calendar = m_store.calendar();
    const QColor muted = Palette::muted.resolve(*this);
    const QColor line = Palette::line.resolve(*this);
    for (std::size_t i = 0; i < m_layout->days.size(); ++i) {
        const auto& d = m_layout->days[i];
        const QRectF cell(d.x, 0, d.width, height());
        p.fillRect(cell, d.active ? Palette::panel.resolve(*this) : WeekPainting::faded(line, 0.25));
        const QDate date = calendar.localDate(d.date);
        const QString weekday = locale.toString(date, QStringLiteral("ddd"));
        const QString number = QString::number(date.day());
        const QFont weekdayFont = systemFont(10, QFont::Medium);
        const QFont numberFont = systemFont(16, QFont::DemiBold);
        const double weekdayWidth = QFontMetricsF(weekdayFont).horizontalAdvance(weekday);
        // The extra 10 leaves 5 points on either side of the number inside the pill that marks
        // today.
        const double numberWidth = QFontMetricsF(numberFont).horizontalAdvance(number) + 10;
        const double numberHeight = QFontMetricsF(numberFont).height();
        const QStringList lines = figures(i);
        // A gap of 5 under the date, then two text lines of 12 each on an active day or one row of
        // 12 for the moon.
        const double figuresHeight = d.active ? 5 + 12 + 12 : 5 + 12;
        // An active day has weekday and number side by side; an inactive one, usually narrower,
        // stacks them with a gap of 3.
        const double dateHeight = d.active ? numberHeight : QFontMetricsF(weekdayFont).height() + 3 + numberHeight;
        // Date and figures are centred as one group: in a cell 60 high, a number height of 20 on
        // an active day makes 49 in all and starts at 5.5.
        double y = cell.center().y() - (dateHeight + figuresHeight) / 2;
        QRectF numberBox;
        p.setPen(Palette::ink.resolve(*this));
        if (d.active) {
            const double rowWidth = std::min(cell.width() - 4, weekdayWidth + 5 + numberWidth);
            const double x = cell.center().x() - rowWidth / 2;
            drawFitted(p, QRectF(x, y, weekdayWidth, numberHeight), Qt::AlignLeft | Qt::AlignVCenter, weekday,
                       weekdayFont);
            numberBox = QRectF(x + weekdayWidth + 5, y, numberWidth, numberHeight);
        } else {
            drawFitted(p, QRectF(cell.left() + 2, y, cell.width() - 4, QFontMetricsF(weekdayFont).height()),
                       Qt::AlignHCenter | Qt::AlignVCenter, weekday, weekdayFont);
            y += QFontMetricsF(weekdayFont).height() + 3;
            numberBox = QRectF(cell.center().x() - numberWidth / 2, y, numberWidth, numberHeight);
        }
        if (d.today) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::kavel.resolve(*this));
            // A radius of half the height rounds the box into a pill. It is painted before the
            // number, which would otherwise be covered.
            p.drawRoundedRect(numberBox, numberHeight / 2, numberHeight / 2);
        }
        p.setPen(d.today ? Palette::current.resolve(*this) : Palette::ink.resolve(*this));
        drawFitted(p, numberBox, Qt::AlignCenter, number, numberFont);
        y = (d.active ? y : numberBox.top()) + numberHeight + 5;
        p.setPen(muted);
        if (d.active) {
            drawFitted(p, QRectF(cell.left() + 3, y, cell.width() - 6, 12), Qt::AlignCenter, lines[0], systemFont(9));
            y += 12;
            QString open = lines[1];
            const QFont openFont = systemFont(9, QFont::Medium);
            const double openWidth = QFontMetricsF(openFont).horizontalAdvance(open);
            // The room for the unreviewed count: a gap of 3, the symbol of 10, a gap of 2 and the
            // digits.
            const double extra = lines.size() > 2 ? 3 + 10 + 2 + QFontMetricsF(openFont).horizontalAdvance(lines[2]) : 0;
            // The open time and the count are centred together. In a cell of 120 with an open text
            // of 60 and digits of 8, extra is 23, the row is 83 wide and starts 41.5 left of the
            // centre. When space runs short only the open text gives way, as the count keeps its
            // full width.
            const double x = cell.center().x() - std::min(cell.width() - 6, openWidth + extra) / 2;
            drawFitted(p, QRectF(x, y, std::min(cell.width() - 6 - extra, openWidth), 12),
                       Qt::AlignLeft | Qt::AlignVCenter, open, openFont);
            if (lines.size() > 2) {
                const double sx = x + std::min(cell.width() - 6 - extra, openWidth) + 3;
                SymbolImage::paint(p, QRectF(sx, y + 1, 10, 10), QStringLiteral("calendar"), muted);
                p.setFont(openFont);
                p.drawText(QRectF(sx + 12, y, cell.right() - sx - 12, 12), Qt::AlignLeft | Qt::AlignVCenter, lines[2]);
            }
        } else {
            // A free day: a crescent moon instead of the figures.
            const QPointF c(cell.center().x(), y + 6);
            QPainterPath moon;
            moon.addEllipse(c, 5, 5);
            QPainterPath bite;
            // The second circle is smaller and shifted right and up, so subtracting it leaves a
            // crescent open to the upper right.
            bite.addEllipse(c + QPointF(2.5, -2), 4.2, 4.2);
            p.setPen(Qt::NoPen);
            p.setBrush(muted);
            p.drawPath(moon.subtracted(bite));
        }
        // The underline marks the selected day outside week mode only; in week mode no single day
        // stands out this way.
        if (!m_layout->weekMode && d.selected)
            p.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), Palette::kavelDeep.resolve(*this));
        p.fillRect(QRectF(cell.right() - 1, 0, 1, cell.height()), line);
    }
}

void WeekDayHeaders::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The position of the release decides, so dragging to another column before letting go opens
    // that one, and letting go outside the cells does nothing.
    if (const auto day = dayAt(event->position()))
        storeNavigation(m_store).enterWeekDay(m_layout->days[*day].date, std::nullopt, std::nullopt);
}

bool WeekDayHeaders::event(QEvent* event)
{
    // Handled here because the text depends on the column under the pointer, which one fixed
    // widget tooltip cannot express. Between columns a tooltip still showing is hidden.
    if (event->type() == QEvent::ToolTip && m_layout) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto day = dayAt(help->pos()))
            QToolTip::showText(help->globalPos(), helpText(*day), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
} // namespace kavel
