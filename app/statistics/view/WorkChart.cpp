/*
 * Draws the work over time as stacked bars and lets mouse and keys pick one of them. The
 * constructor groups the result's days into bars, and layOut turns these into geometry, axis texts
 * and the callout's place, again at each resize. The selection is not kept here but as a date in
 * the screen; pointer and keys change it through select, which moves the callout and repaints.
 * Painting puts the rule and the focus ring over an image of the unchanging part, so whatever
 * alters that part must drop the image.
 */
#include "statistics/view/WorkChart.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTexts.h"
#include "store/WorklogStore.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace kavel {

namespace {

constexpr double labelGap = 6;
// The strip below the plot: layOut leaves it free, paintStill writes the dates into it and
// selectAt counts it as part of the chart.
constexpr double xLabelHeight = 16;

// The selected bar's date, its duration and the way to its entries, on the input fill.
class Callout final : public QAbstractButton {
public:
    explicit Callout(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("statisticsExploreDay"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void setLines(const QString& date, const QString& duration)
    {
        m_date = date;
        m_duration = duration;
        // The three lines are painted, not child labels, so the accessible name has to carry their
        // text.
        setAccessibleName(date + u", " + duration + u", " + l10n(u"Explore entries →"));
        // No layout manages the callout, so it takes its new size itself whenever the texts
        // change.
        resize(sizeHint());
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics caption(systemFont(10));
        const QFontMetrics bold(systemFont(10, QFont::Bold));
        const QFontMetrics small(systemFont(10));
        const int w = std::max({caption.horizontalAdvance(m_date), bold.horizontalAdvance(m_duration),
                                small.horizontalAdvance(l10n(u"Explore entries →"))});
        // 8 points of padding on each side make the 16, and two gaps of 3 between the three lines
        // make the 6. paintEvent steps through the lines with the same numbers, so change both
        // together.
        return {w + 16, caption.height() + bold.height() + small.height() + 6 + 16};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::input.resolve(*this));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        if (hasFocus())
            paintFocusRing(p, *this, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8);
        const QColor ink = Palette::ink.resolve(*this);
        double y = 8;
        // Each call draws one line at y and then moves y below it, so the order of the calls is
        // the order on screen.
        const auto line = [&](const QString& text, const QFont& font) {
            p.setFont(font);
            p.setPen(ink);
            const QFontMetricsF fm(font);
            p.drawText(QRectF(8, y, width() - 16, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            y += fm.height() + 3;
        };
        line(m_date, systemFont(10));
        line(m_duration, systemFont(10, QFont::Bold));
        line(l10n(u"Explore entries →"), systemFont(10));
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (!clickOnReturn(*this, *event))
            QAbstractButton::keyPressEvent(event);
    }

private:
    QString m_date;
    QString m_duration;
};

QString hoursLabel(double hours)
{
    // Part of an hour is cut off, not rounded: 2.5 gives 2.
    return l10n(u"%@ h", {QString::number(std::int64_t(std::trunc(hours)))});
}

} // namespace

WorkChart::WorkChart(StatisticsScreen& view, WorklogStore& store, const StatisticsResult& result, QWidget* parent)
    : QWidget(parent), m_view(view), m_store(store), m_calendar(result.calendar)
{
    // Before anything asks for the widget's accessible element, which is then kept.
    installPaintedPartAccessibility();
    setObjectName(QStringLiteral("statisticsWorkChart"));
    setAccessibleName(l10n(u"Work over time"));
    setFixedHeight(155);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events would come only while a button is held, and hovering would
    // select nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_weekly = weeklyBars(view.weeklyBars(), result.days.size());
    m_bars = groupedDays(result.days, m_weekly, m_calendar);
    // The previous days are matched to the current ones before grouping, and then grouped by the
    // same rule, so that both series are in days or both in weeks.
    m_previous = groupedDays(alignedPrevious(result.days, result.comparisonDays), m_weekly, m_calendar);
    auto* callout = new Callout(this);
    callout->hide();
    connect(callout, &QAbstractButton::clicked, this, &WorkChart::explore);
    m_callout = callout;
    // Has to come after m_callout is set: layOut ends in placeCallout, which uses it at once.
    layOut();
}

// The index is worked out from the screen's date each time. A date still finds its bar after the
// chart is rebuilt or regrouped from days to weeks, where a stored index would point elsewhere.
std::optional<std::size_t> WorkChart::selectedBar() const
{
    if (!m_view.selectedDay())
        return std::nullopt;
    return nearestBar(m_bars, *m_view.selectedDay());
}

void WorkChart::select(std::optional<std::size_t> bar)
{
    // No bar and an index past the end both clear the selection, so select(0) on an empty chart
    // does no harm.
    m_view.setSelectedDay(bar && *bar < m_bars.size() ? std::optional<Date>(m_bars[*bar].date) : std::nullopt);
    placeCallout();
    update();
}

void WorkChart::explore()
{
    const std::optional<std::size_t> bar = selectedBar();
    if (!bar)
        return;
    const Date start = m_bars[*bar].date;
    const Calendar& calendar = m_store.calendar();
    // The end is the last day included: a weekly bar starting on the 3rd gives the 3rd to the 9th,
    // a daily one the 3rd to the 3rd.
    const Date end = calendar.startOfDay(start, m_weekly ? 6 : 0);
    StatisticsActions::editQuery(m_store, [&](StatisticsQuery& q) {
        q.period = StatisticsPeriod::custom;
        q.customStart = start;
        q.customEnd = end;
    });
    // The tab changes last, when the query already has the bar's period.
    m_view.setTab(StatisticsScreen::entriesTab);
}

// Order matters here: the labels' width fixes the plot, the plot the geometry, and the geometry
// the axis texts and the callout.
void WorkChart::layOut()
{
    // The leading labels take the width of the widest one, the dates the strip below.
    double maximum = 0;
    // Both series count towards the maximum, so the dashed line has room even where it rises above
    // the bars.
    for (const auto* list : {&m_bars, &m_previous})
        for (const StatisticsDay& d : *list)
            maximum = std::max(maximum, double(d.minutes) / 60);
    const QFontMetricsF fm(systemFont(9));
    double labels = 0;
    for (double v : hourMarks(maximum).values)
        labels = std::max(labels, fm.horizontalAdvance(hoursLabel(v)));
    // With labels 20 wide in a chart of 400, the plot starts at 26 and is 372 wide, which leaves 2
    // free at the right. The lower bound of 1 keeps the plot from turning empty or negative in a
    // very narrow chart.
    const QRectF plot(labels + labelGap, 6, std::max(1.0, width() - labels - labelGap - 2),
                      std::max(1.0, height() - 6 - xLabelHeight));
    m_geometry = workChartGeometry(m_bars, m_previous, m_calendar, plot);
    // The image shows the old geometry from here on; a null one makes the next paint draw it anew.
    m_still = QImage();
    m_hourLabels.clear();
    for (double v : m_geometry.y.values)
        m_hourLabels.push_back(hoursLabel(v));
    m_dateLabels.clear();
    for (const DateMark& mark : m_geometry.x)
        m_dateLabels.push_back(StatisticsTexts::monthDay(m_calendar.startOfDay(mark.day), m_calendar));
    placeCallout();
}

void WorkChart::placeCallout()
{
    const std::optional<std::size_t> bar = selectedBar();
    if (!bar) {
        m_callout->hide();
        return;
    }
    const StatisticsDay& day = m_bars[*bar];
    static_cast<Callout*>(m_callout)->setLines(StatisticsTexts::monthDay(day.date, m_calendar),
                                               TimelineLogic::durationLabel(day.minutes));
    // Beside the rule at the top of the plot, kept inside the chart.
    const double x = m_geometry.bars[*bar].frame.center().x();
    const QSize size = m_callout->sizeHint();
    // The callout goes 4 to the right of the rule, or to its left where it would not fit. In a
    // chart 400 wide with the rule at 350, a callout of 90 would end at 444, so it moves to 256.
    int left = int(std::round(x)) + 4;
    if (left + size.width() > width())
        left = int(std::round(x)) - 4 - size.width();
    // Where neither side has room, the left edge wins.
    m_callout->move(std::max(0, left), 0);
    m_callout->show();
    m_callout->raise();
}

void WorkChart::selectAt(QPointF point)
{
    // The area reaches 6 above the plot and over the dates below it, but not over the hour labels
    // beside it. Points outside leave the selection as it is.
    if (m_bars.empty() || !m_geometry.plot.adjusted(0, -6, 0, xLabelHeight).contains(point))
        return;
    // The day under the pointer, then the bar nearest to it.
    const int offset = int(std::floor((point.x() - m_geometry.plot.left()) / m_geometry.unit));
    const Date day = m_calendar.startOfDay(m_geometry.first.addDays(std::clamp(offset, 0, m_geometry.span - 1)));
    const std::optional<std::size_t> bar = nearestBar(m_bars, day);
    // Moving within one bar changes nothing, so the callout is not placed and the chart not
    // repainted for every mouse event. A hidden callout is still brought back.
    if (bar != selectedBar() || !m_callout->isVisible())
        select(bar);
}

void WorkChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void WorkChart::mouseMoveEvent(QMouseEvent* event)
{
    selectAt(event->position());
}

void WorkChart::mousePressEvent(QMouseEvent* event)
{
    // Focus also keeps the selection: leaveEvent and pageScrolled clear it only while neither the
    // chart nor its callout has the focus.
    setFocus(Qt::MouseFocusReason);
    selectAt(event->position());
}

void WorkChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Moving onto the callout is no leaving: it is a child of the chart. Nor is a chart that
    // goes because the screen is built anew: the selection stays for the next one.
    if (isVisible() && !hasFocus() && !m_callout->hasFocus())
        select(std::nullopt);
}

void WorkChart::pageScrolled()
{
    if (m_callout->isVisible() && !hasFocus() && !m_callout->hasFocus())
        select(std::nullopt);
}

void WorkChart::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Returning here also guards the arrows below, where the size less one would wrap around for
    // an empty list.
    if (m_bars.empty())
        return QWidget::keyPressEvent(event);
    const std::optional<std::size_t> bar = selectedBar();
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        const std::size_t last = m_bars.size() - 1;
        // With nothing selected, Right starts at the first bar and Left at the last. From then on
        // the selection stops at either end and does not wrap.
        if (!bar)
            select(key == Qt::Key_Right ? 0 : last);
        else
            select(key == Qt::Key_Right ? std::min(*bar + 1, last) : (*bar == 0 ? 0 : *bar - 1));
        return;
    }
    // Return and Escape are used up only when a bar is selected; otherwise they go on to the base
    // class, which lets the parent have them.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && bar) {
        explore();
        return;
    }
    if (key == Qt::Key_Escape && bar) {
        select(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::FontChange) {
        // Colours and text are fixed in the image once painted, so a change of look or font cannot
        // show until it is dropped.
        m_still = QImage();
        update();
    }
}

// Works in the widget's own coordinates, whether the painter is on the image or directly on the
// widget. Nothing that depends on the selection or the focus belongs here, as it would stay in the
// image.
void WorkChart::paintStill(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    const WorkChartGeometry& g = m_geometry;
    const QColor muted = Palette::muted.resolve(look);
    p.setFont(systemFont(9));

    // Hour lines with their labels on the leading side.
    p.setPen(QPen(StatisticsTheme::border.resolve(look, 0.7), 1));
    for (double v : g.y.values) {
        // The half centres a line of width 1 on a row of pixels: 72.3 becomes 72.5 and fills 72 to
        // 73 sharply.
        const double y = std::round(g.yOf(v)) + 0.5;
        p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
    }
    p.setPen(muted);
    for (std::size_t i = 0; i < g.y.values.size() && i < m_hourLabels.size(); ++i) {
        const double y = g.yOf(g.y.values[i]);
        // A box 14 high, centred on its hour line and ending labelGap before the plot, so that the
        // texts align at their right.
        p.drawText(QRectF(0, y - 7, g.plot.left() - labelGap, 14), Qt::AlignRight | Qt::AlignVCenter, m_hourLabels[i]);
    }
    // Date lines with their labels below.
    for (std::size_t i = 0; i < g.x.size() && i < m_dateLabels.size(); ++i) {
        const DateMark& mark = g.x[i];
        p.setPen(QPen(StatisticsTheme::border.resolve(look, 0.5), 1));
        const double x = std::round(mark.x) + 0.5;
        p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
        p.setPen(muted);
        p.drawText(QRectF(mark.x - 40, g.plot.bottom() + 2, 80, xLabelHeight - 2), Qt::AlignCenter, m_dateLabels[i]);
    }

    // The bars, each allocation a segment with small rounded corners; a colour is looked up
    // once per allocation, and a segment too thin to show a corner is a plain rectangle.
    p.setPen(Qt::NoPen);
    std::map<QString, QColor> colours;
    for (std::size_t i = 0; i < g.bars.size(); ++i) {
        const std::vector<StatisticsAllocation>& allocations = m_bars[i].allocations;
        for (std::size_t s = 0; s < g.bars[i].segments.size() && s < allocations.size(); ++s) {
            const QRectF& r = g.bars[i].segments[s];
            auto colour = colours.find(allocations[s].id);
            if (colour == colours.end())
                colour = colours.emplace(allocations[s].id, m_view.color(allocations[s].id).resolve(*this)).first;
            p.setBrush(colour->second);
            // Half the shorter side limits the radius: a segment 12 by 3 gets 1.5, while one of 12
            // by 1.5 gets 0.75 and is drawn plain.
            const double radius = std::min({2.0, r.width() / 2, r.height() / 2});
            if (radius < 1)
                p.drawRect(r);
            else
                p.drawRoundedRect(r, radius, radius);
        }
    }

    // The previous period, dashed.
    if (g.previous.size() > 0) {
        QPen pen(Palette::muted.resolve(look, 0.65), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // The pattern counts in pen widths, so dividing by the width of 1.5 gives dashes of 4
        // points and gaps of 3.
        pen.setDashPattern({4 / 1.5, 3 / 1.5});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath line;
        line.moveTo(g.previous.front());
        for (std::size_t i = 1; i < g.previous.size(); ++i)
            line.lineTo(g.previous[i]);
        p.drawPath(line);
    }
}

void WorkChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Hovering moves the rule over bars that stay: they are painted once into an image, and
    // only again when layout, look or font change. The image is made at the scale the painter
    // maps to device pixels (2 for a 2x screen or picture), so that it lands on them one to one;
    // a painter that turns, shears, stretches unevenly or sits between pixels paints directly.
    const QTransform transform = p.deviceTransform();
    const qreal ratio = transform.m11();
    const bool aligned = transform.type() <= QTransform::TxScale && ratio > 0 && transform.m22() == ratio &&
                         transform.dx() == std::round(transform.dx()) && transform.dy() == std::round(transform.dy());
    if (aligned) {
        // A chart of 400 by 155 at ratio 2 needs an image of 800 by 310; another ratio or size
        // makes a new one.
        if (m_still.isNull() || m_still.devicePixelRatio() != ratio || m_still.size() != size() * ratio) {
            m_still = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            // Set before the painter opens, so that paintStill can go on drawing in widget
            // coordinates.
            m_still.setDevicePixelRatio(ratio);
            // A new image has undefined pixels; clear ones let the card show through between the
            // bars.
            m_still.fill(Qt::transparent);
            QPainter still(&m_still);
            paintStill(still);
        }
        p.drawImage(QPointF(0, 0), m_still);
    } else {
        paintStill(p);
    }

    // Set again because paintStill sets it on the image's painter when the image is used, and not
    // on this one.
    p.setRenderHint(QPainter::Antialiasing);
    const AppearanceLook look = lookOf(*this);
    const WorkChartGeometry& g = m_geometry;
    // The selected bar's rule.
    if (const std::optional<std::size_t> bar = selectedBar()) {
        const double x = std::round(g.bars[*bar].frame.center().x()) + 0.5;
        p.setPen(QPen(Palette::muted.resolve(look, 0.5), 1));
        p.drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
    }
    if (hasFocus())
        paintFocusRing(p, *this, QRectF(rect()).adjusted(1, 1, -1, -1), 5);
}

// Gives each painted segment and each previous point a name, a place and a duration, since none of
// them is a widget of its own. Places come from the current geometry, so they follow a resize.
std::vector<PaintedPart> WorkChart::paintedParts() const
{
    std::vector<PaintedPart> parts;
    const auto duration = [](std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); };
    for (std::size_t i = 0; i < m_geometry.bars.size(); ++i) {
        const QString date = StatisticsTexts::abbreviatedDate(m_bars[i].date, m_calendar);
        const std::vector<StatisticsAllocation>& allocations = m_bars[i].allocations;
        for (std::size_t s = 0; s < m_geometry.bars[i].segments.size() && s < allocations.size(); ++s) {
            const StatisticsAllocation& a = allocations[s];
            // The id joins the bar's index, from 0, with the allocation's id, as one allocation
            // can appear in many bars. The rectangle is widened to whole pixels.
            parts.push_back({QStringLiteral("statisticsWorkBar-%1-%2").arg(i).arg(a.id),
                             date + u", " + m_view.allocationName(a.id), QAccessible::Graphic,
                             m_geometry.bars[i].segments[s].toAlignedRect(), duration(a.minutes)});
        }
    }
    for (std::size_t i = 0; i < m_geometry.previous.size(); ++i) {
        const QPointF at = m_geometry.previous[i];
        // A point has no area, so it gets a box of 5 by 5 around it: an x of 100.6 covers 98 to
        // 102.
        parts.push_back({QStringLiteral("statisticsPreviousPoint-%1").arg(i),
                         l10n(u"Previous period ") + StatisticsTexts::abbreviatedDate(m_previous[i].date, m_calendar),
                         QAccessible::Graphic, QRect(int(at.x()) - 2, int(at.y()) - 2, 5, 5),
                         duration(m_previous[i].minutes)});
    }
    return parts;
}

} // namespace kavel
