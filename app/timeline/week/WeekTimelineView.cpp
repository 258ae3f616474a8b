/*
 * Assembles the week timeline from headers, a time rail and lanes, and keeps them in step with the
 * store, the clock and the widget's size. Nearly every change ends in one layout pass, which
 * recomputes the shared layout, sizes the children and hands them a pointer to it. The lanes sit
 * in a horizontal scroll area nested in a vertical one, while the headers stay outside both and
 * are moved by hand. A draft in the store decides whether the popover and its backdrop exist on
 * top. Scroll offsets live in the store and pass through two memory objects.
 */
#include "timeline/week/WeekTimelineView.h"

#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "timeline/geometry/WeekTimelineGeometry.h"
#include "timeline/scroll/TimelineScrollMemory.h"
#include "timeline/week/WeekDayHeaders.h"
#include "timeline/week/WeekEntryPopover.h"
#include "timeline/week/WeekLanes.h"
#include "timeline/week/WeekTimeRail.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace kavel {

namespace G = WeekTimelineGeometry;

namespace {

// The faint layer under the popover; a click on it settles the draft.
class Backdrop final : public QWidget {
public:
    Backdrop(WorklogStore& store, QWidget* parent) : QWidget(parent), m_store(store)
    {
        setObjectName(QStringLiteral("weekEntryBackdrop"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The alpha comes to 8 of 255, as 8.925 is cut to an integer.
        p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.035)));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons do nothing, yet their presses stop here and do not reach the view, because
        // the base handler that would ignore the event is not called.
        if (event->button() == Qt::LeftButton)
            storeWeekDrafts(m_store).resolveWeekDraft();
    }

private:
    WorklogStore& m_store;
};

} // namespace

WeekTimelineView::WeekTimelineView(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now(systemNow())
{
    m_headerClip = new QWidget(this);
    m_headerClip->setObjectName(QStringLiteral("weekHeaderRow"));
    m_headers = new WeekDayHeaders(store, m_headerClip);

    m_vertical = new QScrollArea(this);
    m_vertical->setObjectName(QStringLiteral("weekTimelineScroll"));
    m_vertical->setFrameShape(QFrame::NoFrame);
    // No bars of its own: a bar would cover the last lane, and the room it takes would let this
    // area scroll the lanes sideways under the headers. The wheel still scrolls it.
    m_vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vertical->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vertical->setWidgetResizable(false);
    // Created without a parent, as are the lanes below: QScrollArea::setWidget takes ownership of
    // both.
    m_content = new QWidget;
    m_rail = new WeekTimeRail(m_content);
    m_horizontal = new QScrollArea(m_content);
    m_horizontal->setObjectName(QStringLiteral("weekHorizontalScroll"));
    m_horizontal->setFrameShape(QFrame::NoFrame);
    m_horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontal->setWidgetResizable(false);
    m_lanes = new WeekLanes(store);
    m_horizontal->setWidget(m_lanes);
    m_vertical->setWidget(m_content);

    // Each direction has its own offset in the store. The current restore token is passed in here,
    // and later ones arrive through storeChanged.
    m_verticalMemory = new TimelineScrollMemory(m_vertical->verticalScrollBar(),
                                                {[this] { return storeNavigation(m_store).weekScrollOffset(); },
                                                 [this](double v) { storeNavigation(m_store).setWeekScrollOffset(v); }},
                                                false, storeNavigation(store).timelineScrollRestoreToken(), this);
    m_horizontalMemory =
        new TimelineScrollMemory(m_horizontal->horizontalScrollBar(),
                                 {[this] { return storeNavigation(m_store).weekHorizontalOffset(); },
                                  [this](double v) { storeNavigation(m_store).setWeekHorizontalOffset(v); }},
                                 true, storeNavigation(store).timelineScrollRestoreToken(), this);
    // The headers follow the lanes sideways at once, not only through the store.
    connect(m_horizontal->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        placeHeaders();
        placePopover();
    });
    // The popover stays over the entry's place while the lanes scroll.
    connect(m_vertical->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placePopover(); });

    m_backdrop = new Backdrop(store, this);
    m_backdrop->hide();

    observeStore(store, this, [this](WorklogStoreProperty p) { storeChanged(p); });
    relayout();
    // A draft that is already open gets its popover now, since no property change would announce
    // it.
    syncPopover();
}

WeekTimelineView::~WeekTimelineView() = default;

void WeekTimelineView::setNow(Date now)
{
    if (m_now == now)
        return;
    m_now = now;
    relayout();
}

void WeekTimelineView::setMinuteHeight(double minuteHeight)
{
    // Zero or negative scales are ignored and the old one stays, whereas the rail width and
    // heading height below are clamped to 0.
    if (minuteHeight > 0) {
        m_minuteHeight = minuteHeight;
        relayout();
    }
}

void WeekTimelineView::setRailWidth(double railWidth)
{
    m_railWidth = std::max(0.0, railWidth);
    relayout();
}

void WeekTimelineView::setHeadingHeight(double headingHeight)
{
    m_headingHeight = std::max(0.0, headingHeight);
    relayout();
}

void WeekTimelineView::setDelayedCallScheduler(DelayedCallScheduler scheduler)
{
    // An empty scheduler selects the one based on Qt timers, so the lanes are not handed an empty
    // one.
    m_lanes->setDelayedCallScheduler(scheduler ? std::move(scheduler) : DelayedCallScheduler(scheduleOnQtTimer));
}

void WeekTimelineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Recomputes the layout and places every child from it. The lane size has to be known first,
// because the scroll bar's room, the content height and the header width follow from it.
void WeekTimelineView::relayout()
{
    // Resizing children can move the scroll bars and so call back into the view. A nested request
    // is dropped, not queued.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const bool week = storeNavigation(m_store).timelineMode() == TimelineMode::week;
    setObjectName(week ? QStringLiteral("weekTimeline") : QStringLiteral("threeDayTimeline"));
    // Overwrites the member in place, so the pointers the children hold stay valid; they are still
    // told again below so that they can react to the new contents.
    m_layout = WeekLayout::compute(m_store, m_now, width(), m_minuteHeight, m_railWidth, m_headingHeight);
    const int laneWidth = int(std::ceil(m_layout.contentWidth()));
    const int laneHeight = int(std::ceil(m_layout.laneHeight()));
    // One pixel more than the heading, which leaves room for the line that paintEvent draws there:
    // a heading of 82 starts the body at 83.
    const int bodyTop = int(m_headingHeight) + 1;
    m_headerClip->setGeometry(int(m_railWidth), 0, std::max(width() - int(m_railWidth), 0), int(m_headingHeight));
    m_headers->resize(laneWidth, int(m_headingHeight));
    m_headers->setWeekLayout(&m_layout);
    m_vertical->setGeometry(0, bodyTop, width(), std::max(height() - bodyTop, 0));
    const int viewportWidth = std::max(width() - int(m_railWidth), 0);
    const bool sideways = laneWidth > viewportWidth;
    // The horizontal bar needs height of its own only when the lanes are wider than the viewport.
    // Adding it to the content keeps the bar from covering the last minutes of the lanes.
    const int bar = sideways ? m_horizontal->horizontalScrollBar()->sizeHint().height() : 0;
    m_content->setFixedSize(std::max(width(), 1), laneHeight + bar);
    m_rail->setGeometry(0, 0, int(m_railWidth), laneHeight + bar);
    m_rail->setWeekLayout(&m_layout);
    m_horizontal->setGeometry(int(m_railWidth), 0, viewportWidth, laneHeight + bar);
    m_lanes->setFixedSize(std::max(laneWidth, 1), std::max(laneHeight, 1));
    m_lanes->setWeekLayout(&m_layout);
    // Headers and popover are placed after the scroll areas have their new size, since both read
    // scroll bar values that the resize may have changed.
    placeHeaders();
    m_backdrop->setGeometry(rect());
    placePopover();
    update();
    m_inLayout = false;
}

void WeekTimelineView::placePopover()
{
    if (!m_popover)
        return;
    const QPointF c = popoverCentre();
    const QSize s = m_popover->sizeHint();
    // The geometry is given by its centre, so half the size is taken off: a centre at y 300 with a
    // height of 200 puts the top at 200.
    m_popover->setGeometry(int(c.x() - WeekEntryPopover::popoverWidth / 2.0), int(c.y() - s.height() / 2.0),
                           WeekEntryPopover::popoverWidth, s.height());
}

void WeekTimelineView::placeHeaders()
{
    // A scroll value of 120 puts the headers at x -120, and the clip widget cuts off what slides
    // out on the left.
    m_headers->move(-m_horizontal->horizontalScrollBar()->value(), 0);
}

// Finds the column of the draft's day and leaves the rest to the geometry helper. Without a draft,
// the first column and the start of the range are used; a draft on a day that is not shown also
// falls back to the first column but keeps its own start minute.
QPointF WeekTimelineView::popoverCentre() const
{
    const auto& draft = storeWeekDrafts(m_store).weekDraft();
    std::size_t index = 0;
    std::int64_t start = m_layout.range.lower;
    if (draft) {
        for (std::size_t i = 0; i < m_layout.days.size(); ++i) {
            if (m_layout.days[i].date == draft->day()) {
                index = i;
                break;
            }
        }
        start = draft->initial().startMinute;
    }
    // The horizontal offset is passed negated, as a shift of the content, but the vertical one as
    // the plain scroll value.
    return G::popoverCentre(m_layout.widths, index, m_railWidth, -double(m_horizontal->horizontalScrollBar()->value()),
                            m_vertical->verticalScrollBar()->value(), start, m_layout.range.lower, m_minuteHeight,
                            m_headingHeight, width(), height());
}

// Brings popover and backdrop in line with the store's draft. A popover that belongs to a
// different draft is replaced, not reused.
void WeekTimelineView::syncPopover()
{
    const auto& draft = storeWeekDrafts(m_store).weekDraft();
    if (m_popover && (!draft || m_popover->draft() != draft)) {
        m_popover->hide();
        // Deletion waits for the event loop, because the draft may have changed from within one of
        // the popover's own handlers. Clearing the pointer at once lets the next step create a new
        // popover.
        m_popover->deleteLater();
        m_popover = nullptr;
    }
    if (draft && !m_popover) {
        m_popover = new WeekEntryPopover(m_store, draft, this);
        m_popover->show();
    }
    m_backdrop->setVisible(bool(draft));
    if (draft) {
        // Order matters: the backdrop rises above the timeline first, then the popover above the
        // backdrop, so it stays clickable.
        m_backdrop->raise();
        m_popover->raise();
    }
    // Gives a new popover its position and the backdrop its size.
    relayout();
}

void WeekTimelineView::storeChanged(WorklogStoreProperty property)
{
    using P = WorklogStoreProperty;
    // Properties that feed the layout trigger a full pass, a draft change ends in one through
    // syncPopover, and a new restore token goes to the scroll memories alone.
    switch (property) {
    case P::days:
    case P::selectedDate:
    case P::timelineMode:
    case P::dayPresentation:
    case P::calendar:
    case P::coreStartMinute:
    case P::coreEndMinute:
    case P::workingWeekdays:
    case P::workSchedules:
    case P::dayWorkOverrides:
        relayout();
        break;
    case P::weekDraft:
        syncPopover();
        break;
    case P::timelineScrollRestoreToken:
        m_verticalMemory->update(storeNavigation(m_store).timelineScrollRestoreToken());
        m_horizontalMemory->update(storeNavigation(m_store).timelineScrollRestoreToken());
        break;
    default:
        break;
    }
}

void WeekTimelineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
    SymbolImage::paint(p, QRectF(m_railWidth / 2 - 7, m_headingHeight / 2 - 7, 14, 14), QStringLiteral("clock"),
                       Palette::muted.resolve(*this));
    p.fillRect(QRectF(0, m_headingHeight, width(), 1), Palette::line.resolve(*this));
}

} // namespace kavel
