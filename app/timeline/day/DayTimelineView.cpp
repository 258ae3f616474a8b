/*
 * Builds a day's scrolling timeline and keeps it in step with the store. Store changes arrive in
 * storeChanged, which lays the day out again, refreshes the cards or moves the scroll position.
 * relayout runs layOutOnce, which reads the range and blocks, sizes the content, the rail and the
 * canvas from the room at hand and ends by passing the result to the rail. The canvas and this
 * view share m_state, from which updateRail takes the dragged span. Scrolls to a minute depend on
 * m_range, so a layout has to come before them.
 */
#include "timeline/day/DayTimelineView.h"

#include "domain/models/WorklogBounds.h"
#include "domain/timeline/TimelineLayout.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"
#include "timeline/day/DayCanvas.h"
#include "timeline/day/DayGuidanceCard.h"
#include "timeline/day/DayHourRail.h"
#include "timeline/day/TimeBlockView.h"
#include "timeline/geometry/DayTimelineGeometry.h"
#include "timeline/model/HiddenBlocks.h"
#include "timeline/scroll/TimelineScrollMemory.h"
#include "ui/appearance/TimerScheduler.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace kavel {

namespace G = DayTimelineGeometry;
using namespace std::chrono_literals;

// m_shownDate starts as the selected date, so a later notice about that same date is not taken for
// a change of day. The first layout runs at the very end, since it touches every child made here.
DayTimelineView::DayTimelineView(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now(systemNow()), m_schedule(scheduleOnQtTimer),
      m_shownDate(storeSelection(store).selectedDate())
{
    setObjectName(QStringLiteral("dayTimeline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("timelineHeader"));
    header->setFixedHeight(int(G::headerHeight));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    m_rangeLabel = tokenLabel(header, 11, QFont::Medium, Palette::muted, QStringLiteral("timelineRange"));
    m_nowButton = new QPushButton(header);
    m_nowButton->setObjectName(QStringLiteral("timelineJumpToNow"));
    m_nowButton->setFlat(true);
    m_nowButton->setFont(systemFont(11, QFont::Medium));
    m_nowButton->setCursor(Qt::PointingHandCursor);
    tintNowButton();
    // The button does not scroll by itself: it writes a request to the store, and storeChanged
    // answers it with jumpToNow, as it does for a request from elsewhere. A new id per click makes
    // a second click a new value too.
    connect(m_nowButton, &QPushButton::clicked, this,
            [this] { storeNavigation(m_store).setDayTimelineNowRequest(QUuid::createUuid()); });
    m_hint = tokenLabel(header, 11, QFont::Medium, Palette::muted);
    m_hiddenLabel = tokenLabel(header, 11, QFont::DemiBold, Palette::ink, QStringLiteral("timelineHiddenEntries"));
    m_hiddenLabel->hide();
    row->addWidget(m_rangeLabel);
    row->addSpacing(12);
    row->addWidget(m_hiddenLabel);
    row->addStretch(1);
    row->addWidget(m_nowButton);
    row->addSpacing(10);
    row->addWidget(m_hint);
    column->addWidget(header);

    m_vertical = new QScrollArea(this);
    m_vertical->setObjectName(QStringLiteral("timelineScrollView"));
    m_vertical->setFrameShape(QFrame::NoFrame);
    m_vertical->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's size is set by hand in layOutOnce; a resizable widget would be stretched to
    // the viewport instead.
    m_vertical->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("timelineTop"));
    m_rail = new DayHourRail(m_content);
    m_horizontal = new QScrollArea(m_content);
    m_horizontal->setObjectName(QStringLiteral("timelineHorizontalScroll"));
    m_horizontal->setFrameShape(QFrame::NoFrame);
    m_horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontal->setWidgetResizable(false);
    m_canvas = new DayCanvas(store, m_state);
    m_horizontal->setWidget(m_canvas);
    m_vertical->setWidget(m_content);
    // The room beside the rail changes with the view's width and with the vertical bar, which
    // comes and goes with the day's height without resizing the view.
    m_vertical->viewport()->installEventFilter(this);
    column->addWidget(m_vertical, 1);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(int(G::railWidth), 0, 0, 0);
    m_sideways = new QScrollBar(Qt::Horizontal, this);
    m_sideways->setObjectName(QStringLiteral("timelineSidewaysBar"));
    m_sideways->hide();
    foot->addWidget(m_sideways);
    column->addLayout(foot);
    // The two bars mirror each other in both directions. This does not run in circles, because
    // setValue emits valueChanged only when the value differs.
    QScrollBar* areaBar = m_horizontal->horizontalScrollBar();
    connect(areaBar, &QScrollBar::rangeChanged, m_sideways, &QScrollBar::setRange);
    connect(areaBar, &QScrollBar::valueChanged, m_sideways, &QScrollBar::setValue);
    connect(m_sideways, &QScrollBar::valueChanged, areaBar, &QScrollBar::setValue);
    // A drag or a click on the bar is the user's scroll, as one on the area's own bar would be.
    connect(m_sideways, &QScrollBar::actionTriggered, areaBar, &QScrollBar::actionTriggered);
    connect(m_sideways, &QScrollBar::sliderPressed, areaBar, &QScrollBar::sliderPressed);

    m_canvas->setMotion(m_schedule, m_reduceMotion);
    // The arguments can be ignored: updateRail reads the span from m_state.
    m_canvas->interactionChanged = [this](auto, auto) { updateRail(); };

    // The memories hold no offset of their own here: they are given functions that read and write
    // it in the store, one pair for each direction. Later restore tokens reach them through
    // storeChanged.
    m_verticalMemory = new TimelineScrollMemory(m_vertical->verticalScrollBar(),
                                                {[this] { return storeNavigation(m_store).dayScrollOffset(); },
                                                 [this](double v) { storeNavigation(m_store).setDayScrollOffset(v); }},
                                                false, storeNavigation(store).timelineScrollRestoreToken(), this);
    m_horizontalMemory =
        new TimelineScrollMemory(m_horizontal->horizontalScrollBar(),
                                 {[this] { return storeNavigation(m_store).dayHorizontalOffset(); },
                                  [this](double v) { storeNavigation(m_store).setDayHorizontalOffset(v); }},
                                 true, storeNavigation(store).timelineScrollRestoreToken(), this);

    // Feedback that is already there when the view is built counts as seen, so it does not set off
    // a scroll to an old entry.
    if (const auto& feedback = storeUndo(store).actionFeedback())
        m_feedbackKey = feedback->id;
    observeStore(store, this, [this](WorklogStoreProperty p) { storeChanged(p); });
    retranslate();
    relayout();
}

DayTimelineView::~DayTimelineView()
{
    // The canvas' cards report to the store as they go; they go first, while the view is whole.
    m_vertical->viewport()->removeEventFilter(this);
    // Deletes the content, the rail and the canvas along with the area, as its Qt children. The
    // null pointer then makes relayout and eventFilter turn back early.
    delete m_vertical;
    m_vertical = nullptr;
}

// A full layout and not just a repaint of the rail, because the visible range depends on the time,
// and the jump button's visibility on whether the shown day is today.
void DayTimelineView::setNow(Date now)
{
    if (m_now == now)
        return;
    m_now = now;
    relayout();
}

void DayTimelineView::setMinuteHeight(double minuteHeight)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative heights;
    // the former height then stays.
    if (!(minuteHeight > 0) || m_minuteHeight == minuteHeight)
        return;
    m_minuteHeight = minuteHeight;
    relayout();
}

void DayTimelineView::setDelayedCallScheduler(DelayedCallScheduler scheduler)
{
    // An empty scheduler falls back to the Qt timer, so that m_schedule can be called without a
    // check. The canvas was given the former one and has to be told again.
    m_schedule = scheduler ? std::move(scheduler) : DelayedCallScheduler(scheduleOnQtTimer);
    m_canvas->setMotion(m_schedule, m_reduceMotion);
}

void DayTimelineView::setReduceMotion(std::function<bool()> reduceMotion)
{
    m_reduceMotion = std::move(reduceMotion);
    m_canvas->setMotion(m_schedule, m_reduceMotion);
}

void DayTimelineView::setEmptyDayGuidance(QWidget* guidance)
{
    m_canvas->setGuidance(guidance);
}

QWidget* DayTimelineView::emptyDayGuidance() const
{
    return m_canvas->guidance();
}

// The function goes to the guidance card found under the canvas at this moment. With no such card
// there it is dropped and not kept for a later one.
void DayTimelineView::setOpenSettings(std::function<void()> open)
{
    if (auto* card = m_canvas->findChild<DayGuidanceCard*>())
        card->openSettings = std::move(open);
}

TimeBlockView* DayTimelineView::card(const QUuid& id) const
{
    return m_canvas->card(id);
}

// Compares with m_now and not with the system clock, so the answer moves on only when setNow
// brings a new time or another day is selected.
bool DayTimelineView::isToday() const
{
    return m_store.calendar().isSameDay(storeSelection(m_store).selectedDate(), m_now);
}

double DayTimelineView::canvasWidth() const
{
    return m_canvas->width();
}

std::optional<std::int64_t> DayTimelineView::nowAnchorMinute() const
{
    if (!isToday())
        return std::nullopt;
    return m_store.calendar().minuteOfDay(m_now);
}

// Empty for a day other than today. For today there is a fallback to the start of the shown range,
// so the value depends on the last layout when no focus minute is found.
std::optional<std::int64_t> DayTimelineView::dayFocusAnchorMinute() const
{
    if (!isToday())
        return std::nullopt;
    const Date day = storeSelection(m_store).selectedDate();
    return TimelineLogic::initialFocusMinute(m_now, day, storeBlockEdits(m_store).blocks(),
                                             storeSchedules(m_store).workWindow(day), m_store.calendar())
        .value_or(m_range.lower);
}

// Empty when nothing is selected or the selected block is not among the day's blocks. The search
// covers all of these, including those too many to be drawn.
std::optional<std::int64_t> DayTimelineView::entryFocusAnchorMinute() const
{
    const auto& id = storeSelection(m_store).selectedBlockID();
    if (!id)
        return std::nullopt;
    const auto block = findBlock(storeBlockEdits(m_store).blocks(), *id);
    if (!block)
        return std::nullopt;
    return G::entryFocusMinute(*block);
}

// The count of hidden blocks is kept from the last layout, so a change of language needs new texts
// but no new layout.
void DayTimelineView::retranslate()
{
    m_nowButton->setText(l10n(u"Jetzt"));
    m_hint->setText(l10n(u"Doppelklick zum Eintragen · Kanten ziehen"));
    m_hiddenLabel->setText(hiddenBlocksText(m_hiddenBlocks));
}

void DayTimelineView::tintNowButton()
{
    // Starts from the button's own palette and replaces one role, which leaves its other colours
    // alone.
    QPalette p = m_nowButton->palette();
    p.setColor(QPalette::ButtonText, Palette::kavelDeep.resolve(*this));
    m_nowButton->setPalette(p);
}

void DayTimelineView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // Setting the button's palette notifies the button and not this view, so this does not call
    // itself again.
    if (event->type() == QEvent::PaletteChange)
        tintNowButton();
    QWidget::changeEvent(event);
}

bool DayTimelineView::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is resized with the view (its layout resizes the scroll area before the view
    // hears of its own resize) and when the vertical bar comes or goes: one layout for each.
    if (m_vertical && watched == m_vertical->viewport() && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // The layout depends on the viewport's width alone; a change of height needs no new pass.
        // The event is still passed on.
        if (resize->oldSize().width() != resize->size().width())
            relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void DayTimelineView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
    // Only the first showing asks for a start position. Before it, storeChanged does not schedule
    // one either, so a view that has never been shown leaves the scroll position alone.
    if (!m_shownOnce) {
        m_shownOnce = true;
        scheduleInitialPosition();
    }
}

void DayTimelineView::relayout()
{
    // Sizing the content can resize the viewport, whose event comes back here through eventFilter.
    // The flag stops that inner call; the loop below picks up the new width itself.
    if (m_inLayout || !m_vertical)
        return;
    m_inLayout = true;
    // Sizing the content can show or hide the vertical bar, which changes the room the pass was
    // measured for: then it runs once more for the new room.
    for (int pass = 0; pass < 2; ++pass) {
        // With 900 measured and a bar 15 wide appearing, the viewport is left with 885 and the
        // second pass lays out for that. Two passes are the limit, so a bar that comes with one
        // width and goes with the other cannot keep the loop running.
        const int measured = m_vertical->viewport()->width();
        layOutOnce();
        if (m_vertical->viewport()->width() == measured)
            break;
    }
    m_inLayout = false;
}

void DayTimelineView::layOutOnce()
{
    m_range = storeCreation(m_store).visibleRange(m_now);
    // A day of more blocks than the bound draws its first ones and says how many it leaves out.
    const WorklogBounds::ShownBlocks shown = WorklogBounds::shownBlocks(storeBlockEdits(m_store).blocks());
    const std::vector<TimeBlock>& blocks = shown.blocks;
    // Worked out from the drawn blocks alone, so the ones left out take up no lane.
    const auto columns = TimelineLayout::columns(blocks);
    // The canvas is sized from the room the vertical scroll bar leaves, which is all the view's
    // width only where bars overlay the content: else the lanes would reach under the bar and
    // scroll sideways by its width.
    const int viewportWidth = std::max(m_vertical->viewport()->width(), 1);
    const double canvasW = G::canvasWidth(viewportWidth, G::widestCluster(columns));
    // A range of 480 to 1080 at 1.3 per minute gives 600 * 1.3 = 780. Rounding up keeps a last
    // part of a pixel from being cut off.
    const int laneHeight = int(std::ceil(m_minuteHeight * double(m_range.upper - m_range.lower)));
    // At least 1, so a view narrower than the rail still gives the area a positive width.
    const int available = std::max(viewportWidth - int(G::railWidth), 1);
    const bool sideways = canvasW > available;
    // The last hour's label hangs below the lane; the content keeps room for it.
    constexpr int labelRoom = 8;
    // An open note editor of a block near the day's end hangs below the lane: the day grows by
    // what it needs while it is open, so that it can be scrolled to.
    int below = 0;
    // Looked up among the drawn blocks: a block left out has no card and so needs no room below.
    if (const std::optional<QUuid>& editing = storeEditors(m_store).editingBlockID()) {
        if (const std::optional<TimeBlock> block = findBlock(blocks, *editing))
            below = int(std::ceil(G::noteEditorOverhang(*block, m_range.lower, m_minuteHeight, laneHeight)));
    }
    const int dayHeight = laneHeight + below;
    // The label room and the overhang share the same space and are not added up. With a lane of
    // 780, an overhang of 5 gives 788 and one of 60 gives 840.
    m_content->setFixedSize(viewportWidth, std::max(dayHeight, laneHeight + labelRoom));
    m_rail->setGeometry(0, 0, int(G::railWidth), laneHeight + labelRoom);
    m_horizontal->setGeometry(int(G::railWidth), 0, available, dayHeight);
    m_canvas->layoutDay(blocks, m_range, canvasW, columns, m_now, m_minuteHeight, below);
    // Read after the canvas has been laid out, since the area's range follows from its own width
    // and the canvas' width. The range also arrives by signal, but page step and single step have
    // no such signal and are copied here.
    const QScrollBar* areaBar = m_horizontal->horizontalScrollBar();
    m_sideways->setRange(areaBar->minimum(), areaBar->maximum());
    m_sideways->setPageStep(areaBar->pageStep());
    m_sideways->setSingleStep(areaBar->singleStep());
    m_sideways->setVisible(sideways);
    m_hiddenBlocks = shown.hidden;
    m_hiddenLabel->setText(hiddenBlocksText(m_hiddenBlocks));
    m_hiddenLabel->setVisible(m_hiddenBlocks > 0);
    m_rangeLabel->setText(TimelineLogic::format(m_range.lower) + QChar(0x2013) + TimelineLogic::format(m_range.upper));
    m_nowButton->setVisible(isToday());
    // Comes last because the rail takes the current minute from the canvas, which has just been
    // laid out with m_now.
    updateRail();
}

void DayTimelineView::updateRail()
{
    m_rail->setRail(m_range, m_minuteHeight, m_canvas->currentMinute(), m_state.interactionStart,
                    m_state.interactionEnd);
}

// Sorts the changes by what they affect: the day's geometry needs a layout, a card's look only a
// refresh, and requests move the scroll position. Properties not named here are ignored.
void DayTimelineView::storeChanged(WorklogStoreProperty property)
{
    using P = WorklogStoreProperty;
    switch (property) {
    case P::days:
    case P::calendar:
    case P::coreStartMinute:
    case P::coreEndMinute:
    case P::workingWeekdays:
    case P::workSchedules:
    case P::dayWorkOverrides:
    case P::duplicatePlacement:
        relayout();
        break;
    case P::selectedDate:
        relayout();
        // The notice can come without a new date. Only a real change asks for a start position, so
        // the user's scroll position survives the others.
        if (storeSelection(m_store).selectedDate() != m_shownDate) {
            m_shownDate = storeSelection(m_store).selectedDate();
            if (m_shownOnce)
                scheduleInitialPosition();
        }
        break;
    case P::selectedBlockID:
    case P::inlineDraft:
        m_canvas->refreshCards();
        break;
    // The order matters. The layout makes room for the editor's overhang, the refresh brings the
    // cards up to date, and only then can the scroll reach the card's full height; a bar with the
    // old range would stop short.
    case P::editingBlockID:
        relayout();
        m_canvas->refreshCards();
        bringNoteEditorIntoView();
        break;
    case P::dayTimelineNowRequest:
        jumpToNow();
        break;
    case P::timelineScrollRestoreToken:
        m_verticalMemory->update(storeNavigation(m_store).timelineScrollRestoreToken());
        m_horizontalMemory->update(storeNavigation(m_store).timelineScrollRestoreToken());
        break;
    case P::actionFeedback: {
        std::optional<QUuid> key;
        if (const auto& feedback = storeUndo(m_store).actionFeedback())
            key = feedback->id;
        // The same feedback reported twice scrolls once. Feedback that has gone leaves an empty
        // key, and the call then only drops a waiting scroll.
        if (key != m_feedbackKey) {
            m_feedbackKey = key;
            bringNewEntryIntoView();
        }
        break;
    }
    default:
        break;
    }
}

bool DayTimelineView::showsTimelineSection() const
{
    return storeSections(m_store).appSection() == AppSection::timeline ||
           storeSections(m_store).appSection() == AppSection::weeklyReview;
}

// Drops the wait for an earlier day first, even when nothing new is scheduled. The store remembers
// which day has had its start position, so a view built anew for that day does not choose it
// again.
void DayTimelineView::scheduleInitialPosition()
{
    m_initialTask.reset();
    if (!showsTimelineSection())
        return;
    const Date day = storeSelection(m_store).selectedDate();
    if (storeNavigation(m_store).dayTimelineInitializedDate() == day)
        return;
    // The user may have moved on during the wait, so the day is checked again. It is marked as
    // done only here: a day left before the wait ends still gets its start position next time.
    m_initialTask = m_schedule(150ms, [this, day] {
        if (storeSelection(m_store).selectedDate() != day)
            return;
        storeNavigation(m_store).setDayTimelineInitializedDate(day);
        // Today opens centred on its focus minute, another day at the top. The guidance is dealt
        // with afterwards, because it corrects the position just chosen.
        if (const auto focus = dayFocusAnchorMinute(); focus && isToday())
            centerOn(*focus);
        else
            scrollToTop();
        keepGuidanceInView();
    });
}

void DayTimelineView::keepGuidanceInView()
{
    const QWidget* guidance = m_canvas->guidance();
    // isHidden asks whether the card itself was hidden; isVisible would also be false while a
    // parent is not shown.
    if (!guidance || guidance->isHidden())
        return;
    // An empty day's card is the first thing to read: whole, and its top first when it is taller
    // than the view.
    showWhole(*guidance);
}

// With a viewport of 400 and a part at 500 that is 100 high, top is 492 and bottom 608. From 0 the
// bar moves to 208, just enough for the bottom; from 550 it goes back to 492. For a part 600 high
// the bottom would need 708, but the limit of 492 wins and the top is shown. The bar itself holds
// a negative value at its minimum.
void DayTimelineView::showWhole(const QWidget& part)
{
    constexpr int margin = 8;
    const int top = part.mapTo(m_content, QPoint(0, 0)).y() - margin;
    const int bottom = top + part.height() + 2 * margin;
    QScrollBar* bar = m_vertical->verticalScrollBar();
    const int viewport = m_vertical->viewport()->height();
    bar->setValue(std::min(std::max(bar->value(), bottom - viewport), top));
}

void DayTimelineView::bringNoteEditorIntoView()
{
    const std::optional<QUuid>& editing = storeEditors(m_store).editingBlockID();
    // No card is found when the editor has closed or its block is not drawn; the scroll position
    // then stays.
    TimeBlockView* card = editing ? m_canvas->card(*editing) : nullptr;
    // The card has grown by the panel below it.
    if (card)
        showWhole(*card);
}

void DayTimelineView::jumpToNow()
{
    if (const auto minute = nowAnchorMinute())
        centerOn(*minute);
}

// Takes the selected block for the new entry, so it relies on the entry being selected by the time
// the feedback is reported.
void DayTimelineView::bringNewEntryIntoView()
{
    m_entryTask.reset();
    const auto& feedback = storeUndo(m_store).actionFeedback();
    if (!feedback || feedback->kind != WorklogActionFeedback::Kind::added || !showsTimelineSection())
        return;
    const auto& id = storeSelection(m_store).selectedBlockID();
    const auto block = id ? findBlock(storeBlockEdits(m_store).blocks(), *id) : std::nullopt;
    if (!block)
        return;
    const double top = G::yOf(block->startMinute, m_range.lower, m_minuteHeight);
    const double bottom = G::yOf(block->endMinute, m_range.lower, m_minuteHeight);
    // The visible band in the content's coordinates. From an offset of 300 with room for 600 it
    // reaches to 900: an entry from 350 to 450 stays where it is, one that ends at 920 is centred.
    const double bandTop = storeNavigation(m_store).dayScrollOffset();
    const double bandBottom = bandTop + height() - G::headerHeight;
    if (top >= bandTop && bottom <= bandBottom)
        return;
    // The minute is looked up when the wait is over, not now, so an entry moved meanwhile is found
    // at its new place and one no longer selected is left alone.
    m_entryTask = m_schedule(100ms, [this] {
        if (const auto minute = entryFocusAnchorMinute())
            centerOn(*minute);
    });
}

void DayTimelineView::centerOn(std::int64_t minute)
{
    // First, so that m_range and the bar's maximum are up to date; setValue would otherwise be cut
    // to the old day's height.
    relayout();
    const double y = std::max(0.0, G::yOf(minute, m_range.lower, m_minuteHeight));
    m_verticalMemory->release();
    QScrollBar* bar = m_vertical->verticalScrollBar();
    // Half the viewport goes above the minute: a y of 500 in a viewport of 400 gives 300. A y of
    // 100 gives -100, which the bar turns into its minimum.
    bar->setValue(int(std::lround(y - m_vertical->viewport()->height() / 2.0)));
}

void DayTimelineView::scrollToTop()
{
    m_verticalMemory->release();
    m_vertical->verticalScrollBar()->setValue(0);
}

} // namespace kavel
