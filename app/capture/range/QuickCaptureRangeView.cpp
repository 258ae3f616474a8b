/*
 * Draws the entry's time range as a draggable bar over the day's blocks and writes drags back as
 * text. The start and end bindings are the one source of the range: range() parses them, and
 * placeParts() and the painting follow from that. Mouse events of the three parts and the paint
 * event of the track area arrive in eventFilter(). A drag freezes its original range and the
 * visible window until endDrag() releases both.
 */
#include "capture/range/QuickCaptureRangeView.h"

#include "domain/features/TimeInput.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavel {

// One of the bar's three parts: the two handles and the middle. Drags reach the bar through
// its event filter.
class QuickCaptureRangeView::Part final : public QWidget {
public:
    Part(Edge edge, QuickCaptureRangeView& bar) : QWidget(bar.m_area), m_edge(edge), m_bar(bar)
    {
        // Both tables are indexed by the edge's number, so their order must match the enumerators
        // move, start, end.
        static const char16_t* const names[] = {u"quickRangeMove", u"quickRangeStart", u"quickRangeEnd"};
        static const char16_t* const labels[] = {u"Zeitraum verschieben", u"Beginn \u00e4ndern", u"Ende \u00e4ndern"};
        const int index = int(edge);
        setObjectName(QString::fromUtf16(names[index]));
        setAccessibleName(l10n(QStringView(labels[index])));
        setToolTip(accessibleName());
        setCursor(edge == Edge::move ? Qt::OpenHandCursor : Qt::SizeHorCursor);
        installEventFilter(&bar);
    }
    Edge edge() const { return m_edge; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // All three parts fade together while a drag runs, whichever of them is held.
        p.setOpacity(m_bar.dragging() ? 0.6 : 1.0);
        if (m_edge == Edge::move) {
            p.fillRect(rect(), Palette::kavel.resolve(*this));
            const QPointF centre = QRectF(rect()).center();
            SymbolImage::paint(p, QRectF(centre.x() - 7, centre.y() - 7, 14, 14), u"arrow.left.and.right",
                               Palette::current.resolve(*this));
        } else {
            p.fillRect(rect(), Palette::kavelDeep.resolve(lookOf(*this), 0.55));
            // The three lines stand upright on the narrow handle.
            p.translate(QRectF(rect()).center());
            // The origin now lies in the middle of the handle, so the turned symbol is drawn
            // around zero.
            p.rotate(90);
            SymbolImage::paint(p, QRectF(-5, -5, 10, 10), u"line.3.horizontal", Palette::current.resolve(*this));
        }
    }

private:
    Edge m_edge;
    QuickCaptureRangeView& m_bar;
};

QuickCaptureRangeView::QuickCaptureRangeView(TextBinding start, TextBinding end,
                                             std::function<std::vector<TimeBlock>()> blocks, QWidget* parent)
    : QWidget(parent), m_start(std::move(start)), m_end(std::move(end)), m_blocks(std::move(blocks))
{
    setObjectName(QStringLiteral("quickCaptureRange"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_area = new QWidget(this);
    m_area->setFixedHeight(areaHeight);
    m_area->installEventFilter(this);
    column->addWidget(m_area);
    m_hint = tokenLabel(this, 10, QFont::Normal, Palette::muted);
    m_hint->setText(l10n(u"Mitte ziehen: verschieben \u00b7 Kanten ziehen: Dauer \u00e4ndern \u00b7 5-Minuten-Raster"));
    wrapWords(*m_hint);
    column->addWidget(m_hint);
    // The parts are children of m_area and must exist before refresh(), which places them.
    for (const Edge edge : allQuickCaptureEdges)
        m_parts[std::size_t(edge)] = new Part(edge, *this);
    // The hour labels sit below the track; a layout must not squeeze them into the hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

QSize QuickCaptureRangeView::sizeHint() const
{
    return {400, areaHeight + 8 + m_hint->sizeHint().height()};
}

std::optional<MinuteRange> QuickCaptureRangeView::range() const
{
    const std::optional<std::int64_t> start = TimeInput::parse(m_start.get());
    const std::optional<std::int64_t> end = TimeInput::parse(m_end.get());
    // Unreadable times, times outside the day and ranges under 10 minutes give no range: 540–545
    // hides the bar.
    if (!start || !end || *start < 0 || *end > 1440 || *end - *start < QuickCaptureLogic::minimumLength)
        return std::nullopt;
    return MinuteRange{*start, *end};
}

MinuteRange QuickCaptureRangeView::visibleWindow() const
{
    if (m_frozen)
        return *m_frozen;
    const MinuteRange r = range().value_or(MinuteRange{0, 1440});
    // Whole hours with at least one hour of room on both sides, cut at the day's ends: 545–575
    // shows 480–660. A start at 30 gives 0, since nothing lies before midnight.
    return {std::max<std::int64_t>(0, (r.lower - 60) / 60 * 60), std::min<std::int64_t>(1440, (r.upper + 119) / 60 * 60)};
}

std::vector<std::int64_t> QuickCaptureRangeView::hourMarks() const
{
    std::vector<std::int64_t> marks;
    const MinuteRange window = visibleWindow();
    // Both window ends are full hours and get a mark: 480–660 yields 480, 540, 600 and 660.
    for (std::int64_t h = window.lower; h <= window.upper; h += 60)
        marks.push_back(h);
    return marks;
}

namespace {

QFont hourFont()
{
    // Measuring and drawing the labels share this font, so the text fits the boxes computed for
    // it.
    QFont font = systemFont(9);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

std::vector<QuickCaptureRangeView::HourLabel> QuickCaptureRangeView::hourLabels() const
{
    std::vector<HourLabel> labels;
    const MinuteRange window = visibleWindow();
    const double s = scale(window);
    const QFontMetricsF metrics(hourFont());
    // The least room between two labels.
    const double gap = 6;
    for (const std::int64_t h : hourMarks()) {
        const double width = std::ceil(metrics.horizontalAdvance(TimelineLogic::format(h)));
        // Under its mark, and inside the track at its ends.
        const double x =
            std::clamp(s * double(h - window.lower) - width / 2, 0.0, std::max(0.0, double(m_area->width()) - width));
        const QRectF box(x, 53 - 8, width, 16);
        // Labels are taken from left to right, and one that comes too near the last kept label is
        // left out. On a narrow track the closing hour can therefore be missing.
        if (!labels.empty() && box.left() < labels.back().box.right() + gap)
            continue;
        labels.push_back({h, box});
    }
    return labels;
}

QWidget* QuickCaptureRangeView::part(Edge edge) const
{
    return m_parts[std::size_t(edge)];
}

double QuickCaptureRangeView::scale(MinuteRange window) const
{
    // An empty window gives 0, which dragBy() treats as no usable scale instead of dividing by it.
    return window.length() > 0 ? double(m_area->width()) / double(window.length()) : 0;
}

void QuickCaptureRangeView::refresh()
{
    // No range, no bar: the view is empty but keeps its place out of the layout.
    const bool shown = range().has_value();
    m_area->setVisible(shown);
    m_hint->setVisible(shown);
    // Room for two lines of the wrapped hint; the 8 is the column's spacing.
    setFixedHeight(shown ? areaHeight + 8 + m_hint->fontMetrics().height() * 2 : 0);
    placeParts();
    update();
    m_area->update();
}

void QuickCaptureRangeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the parts, so a new width means placing them again.
    placeParts();
}

void QuickCaptureRangeView::placeParts()
{
    const std::optional<MinuteRange> r = range();
    if (!r)
        return;
    const MinuteRange window = visibleWindow();
    const double s = scale(window);
    // On a 360-pixel track showing 480–660 a minute takes 2 pixels, so 545–575 starts at 130 and
    // is 60 wide. Very short bars are widened to stay graspable and then cover more than their
    // time.
    const int x = int(std::lround(s * double(r->lower - window.lower)));
    const int width = std::max(int(std::lround(s * double(r->length()))), minimumBarWidth);
    part(Edge::start)->setGeometry(x, 0, handleWidth, trackHeight);
    part(Edge::move)->setGeometry(x + handleWidth, 0, std::max(0, width - 2 * handleWidth), trackHeight);
    part(Edge::end)->setGeometry(x + width - handleWidth, 0, handleWidth, trackHeight);
    for (QWidget* p : m_parts)
        p->update();
}

// The view itself draws nothing; the track is painted on m_area and the bar by its parts.
void QuickCaptureRangeView::paintEvent(QPaintEvent*) {}

bool QuickCaptureRangeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Paint) {
        QPainter p(m_area);
        p.setRenderHint(QPainter::Antialiasing);
        const MinuteRange window = visibleWindow();
        const double s = scale(window);
        QPainterPath track;
        track.addRoundedRect(QRectF(0, 0, m_area->width(), trackHeight), 8, 8);
        p.fillPath(track, Palette::paper.resolve(*this));
        const QColor faint = Palette::muted.resolve(lookOf(*this), 0.2);
        for (const TimeBlock& block : m_blocks ? m_blocks() : std::vector<TimeBlock>{}) {
            // Blocks that merely touch the window are skipped. Others are cropped to it: 450–500
            // in a window from 480 is drawn as 480–500.
            if (!(block.startMinute < window.upper && window.lower < block.endMinute))
                continue;
            const std::int64_t from = std::max(block.startMinute, window.lower);
            const std::int64_t to = std::min(block.endMinute, window.upper);
            p.fillRect(QRectF(s * double(from - window.lower), 0, s * double(to - from), trackHeight), faint);
        }
        p.setFont(hourFont());
        p.setPen(Palette::muted.resolve(*this));
        for (const HourLabel& label : hourLabels())
            p.drawText(label.box, Qt::AlignCenter, TimelineLogic::format(label.minute));
        // The area's painting is complete, so its own paint handler is not called.
        return true;
    }
    // Part has no Q_OBJECT macro, which rules out qobject_cast.
    auto* partWidget = dynamic_cast<Part*>(watched);
    if (!partWidget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Global coordinates, because the part moves under the pointer during the drag and its
        // local positions would shift with it.
        m_pressX = static_cast<QMouseEvent*>(event)->globalPosition().x();
        m_pressed = true;
        return true;
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        const double translation = static_cast<QMouseEvent*>(event)->globalPosition().x() - m_pressX;
        // Movements under 2 pixels do not start a drag, so a plain click changes nothing. Once a
        // drag runs, small distances count again and the bar can return to its origin.
        if (!m_origin && std::abs(translation) < 2)
            return true;
        dragBy(partWidget->edge(), translation);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        endDrag();
        return true;
    default:
        return false;
    }
}

void QuickCaptureRangeView::dragBy(Edge edge, double translation)
{
    // The first movement records the starting range; without a valid one there is nothing to drag.
    if (!m_origin) {
        const std::optional<MinuteRange> r = range();
        if (!r)
            return;
        // The window, and with it the scale, stays as it was for the whole drag.
        m_frozen = visibleWindow();
        m_origin = r;
    }
    const double s = scale(*m_frozen);
    if (s <= 0)
        return;
    const auto offset = std::int64_t(std::lround(translation / s));
    // Each step is computed from the original range and the total distance, so rounding does not
    // add up. At 2 pixels a minute, 20 pixels move 545–575 to 555–585.
    const MinuteRange next = QuickCaptureLogic::drag(*m_origin, offset, edge);
    // Both texts are written before refresh(), which reads the range back from them.
    m_start.set(TimelineLogic::format(next.lower));
    m_end.set(TimelineLogic::format(next.upper));
    refresh();
    if (onDragged)
        onDragged();
}

void QuickCaptureRangeView::endDrag()
{
    // With the frozen window gone, refresh() fits the view to the new range. After a click without
    // a drag both are already empty.
    m_origin.reset();
    m_frozen.reset();
    refresh();
}

} // namespace kavel
