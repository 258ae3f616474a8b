/*
 * Shows agenda rows in a scroll area and swaps fixed-height placeholders for real row views as
 * they come near the visible part. setRows() sets up the content, while buildNearView() and
 * centre() fill it through build() and makeView(), measuring positions that layOut() has just
 * brought up to date. m_rows, m_items and m_views share one index and must stay in step. A moving
 * scroll bar asks for more building, so code that moves it while building blocks its signals or
 * relies on m_building. Built rows can differ in height from placeholders, which is why a visible
 * row is remembered and put back.
 */
#include "menubar/MenuAgendaList.h"

#include "calendar/meetings/MeetingAgendaService.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

int MenuAgendaList::heightFor(std::size_t rows)
{
    // Three rows give 76 * 3 + 8 = 236; four would give 312 and are held at 300, from where the
    // list scrolls.
    return static_cast<int>(std::min<std::size_t>(rowPitch * rows + 8, tallest));
}

std::optional<QString> MenuAgendaList::initialTarget(const std::vector<MenuAgendaRow>& rows, Date now)
{
    // An all-day row spans now for its whole day and would win over a meeting under way listed
    // after it, so this pass skips it.
    for (const MenuAgendaRow& row : rows) {
        if (row.start <= now && now < row.end && !row.isAllDay())
            return row.id;
    }
    // Takes the first match in list order, which is the soonest only if the rows come sorted by
    // start.
    for (const MenuAgendaRow& row : rows) {
        if (now < row.start)
            return row.id;
    }
    return std::nullopt;
}

MenuAgendaList::MenuAgendaList(const MeetingAgendaService& meetings, std::function<bool()> reduceMotion,
                               QWidget* parent)
    : QScrollArea(parent), m_meetings(meetings), m_reduceMotion(std::move(reduceMotion))
{
    setObjectName(QStringLiteral("menuAgendaList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    m_animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    m_animation->setDuration(120);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Wheel, drag and animation steps arrive here alike, so rows are built however the bar was
    // moved.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MenuAgendaList::buildNearView);
}

void MenuAgendaList::setRows(std::vector<MenuAgendaRow> rows, Date now, MenuAgendaRowState shared,
                             const std::optional<QString>& hovered)
{
    // The check on widget() lets a first call with an empty list still create the content.
    if (rows == m_rows && now == m_now && shared == m_shared && hovered == m_hovered && widget())
        return;
    // Measured on the old layout, so it has to be taken before anything below changes.
    const std::optional<Anchor> anchor = isVisible() ? anchorAtTop() : std::nullopt;
    if (rows == m_rows && widget()) {
        // The same rows a minute on: only a row whose look changes is made anew, in its place.
        m_now = now;
        m_shared = shared;
        m_hovered = hovered;
        bool changed = false;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            MenuAgendaRowView* old = m_views[i];
            // A row still on its placeholder needs nothing: it gets the new state from stateOf()
            // when it is built.
            if (!old || old->state() == stateOf(m_rows[i]))
                continue;
            MenuAgendaRowView* view = makeView(i);
            // replaceWidget() returns the old widget's layout item, which the caller must delete;
            // the widget itself lives on.
            delete m_stack->replaceWidget(old, view);
            // This may run inside a click on the old row: it goes once the event loop is back.
            old->hide();
            // Until the deferred deletion, the old row would otherwise remain a child of the
            // content next to a successor with the same object name.
            old->setParent(nullptr);
            old->deleteLater();
            changed = true;
        }
        if (changed && anchor)
            restore(*anchor);
        return;
    }
    // The fallback position for when the anchor's row is not among the new rows; otherwise
    // restore() replaces it.
    const int kept = verticalScrollBar()->value();
    m_rows = std::move(rows);
    m_now = now;
    m_shared = shared;
    m_hovered = hovered;
    // Once the rows differ, no built view is kept: the list starts from placeholders and builds
    // the near rows again.
    m_views.assign(m_rows.size(), nullptr);
    m_items.clear();

    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    m_stack = new QVBoxLayout(inner);
    m_stack->setContentsMargins(10, 0, 10, 8);
    m_stack->setSpacing(4);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        auto* placeholder = new QWidget(inner);
        // 72 high, so that a placeholder and the spacing of 4 together take one rowPitch of 76.
        placeholder->setFixedHeight(rowPitch - m_stack->spacing());
        m_stack->addWidget(placeholder);
        m_items.push_back(placeholder);
    }
    // Takes up spare height when the rows are shorter than the view, so they stay together at the
    // top.
    m_stack->addStretch(1);
    {
        // Building the first rows must not move the bar, which would build again.
        const QSignalBlocker quiet(verticalScrollBar());
        // The rows go once the event loop is back: this may run inside a click on one of them.
        if (QWidget* old = takeWidget())
            old->deleteLater();
        // setWidget() deletes a widget still in place at once, so the old content has to be taken
        // out before this call.
        setWidget(inner);
        setFixedHeight(heightFor(m_rows.size()));
    }
    verticalScrollBar()->setValue(kept);
    // A list out of view builds when it comes into view, at its final width.
    if (anchor && indexOf(anchor->id) >= 0)
        restore(*anchor);
    else if (isVisible())
        buildNearView();
}

std::optional<MenuAgendaList::Anchor> MenuAgendaList::anchorAtTop() const
{
    // There is no anchor during an animation: putting a row back would work against the move to
    // the target.
    if (!widget() || m_animation->state() == QAbstractAnimation::Running)
        return std::nullopt;
    const int top = verticalScrollBar()->value();
    const auto [first, last] = rowsBetween(top, top + viewportHeight());
    if (first < 0)
        return std::nullopt;
    // The offset is negative for a row cut off at the top: y 152 with the bar at 170 gives -18.
    return Anchor{m_rows[std::size_t(first)].id, m_items[std::size_t(first)]->y() - top};
}

void MenuAgendaList::restore(const Anchor& anchor)
{
    const std::ptrdiff_t index = indexOf(anchor.id);
    if (index < 0)
        return;
    {
        const QSignalBlocker quiet(verticalScrollBar());
        layOut();
        // With an offset of -18 and the row now at y 228, the bar goes to 246 and the same 18
        // pixels are above the view.
        verticalScrollBar()->setValue(m_items[std::size_t(index)]->y() - anchor.offset);
    }
    // Builds around the view and keeps its top row in place while rows above change height.
    buildNearView();
}

MenuAgendaRowState MenuAgendaList::stateOf(const MenuAgendaRow& row) const
{
    MenuAgendaRowState state = m_shared;
    // The end is exclusive: a row ending exactly at now is past and no longer running, so the two
    // never hold together. Values for these fields in m_shared are overwritten.
    state.running = row.start <= m_now && m_now < row.end;
    state.past = row.end <= m_now;
    state.hovered = m_hovered && *m_hovered == row.id;
    return state;
}

// Records the view in m_items and m_views but leaves the swap in the layout to the caller, who
// must fetch the old widget's pointer beforehand.
MenuAgendaRowView* MenuAgendaList::makeView(std::size_t index)
{
    auto* view = new MenuAgendaRowView(m_rows[index], stateOf(m_rows[index]), m_meetings, widget());
    connect(view, &MenuAgendaRowView::openRequested, this, &MenuAgendaList::openRequested);
    connect(view, &MenuAgendaRowView::joinRequested, this, &MenuAgendaList::joinRequested);
    m_items[index] = view;
    m_views[index] = view;
    // A child created under a visible parent stays hidden until shown, and the layout gives hidden
    // widgets no room.
    view->show();
    return view;
}

MenuAgendaRowView* MenuAgendaList::rowView(const QString& id) const
{
    const std::ptrdiff_t index = indexOf(id);
    return index < 0 ? nullptr : m_views[std::size_t(index)];
}

std::size_t MenuAgendaList::builtRows() const
{
    return std::size_t(std::count_if(m_views.begin(), m_views.end(), [](auto* v) { return v != nullptr; }));
}

std::ptrdiff_t MenuAgendaList::indexOf(const QString& id) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&id](const MenuAgendaRow& r) { return r.id == id; });
    return found == m_rows.end() ? -1 : found - m_rows.begin();
}

int MenuAgendaList::viewportHeight() const
{
    return height() - 2 * frameWidth();
}

void MenuAgendaList::build(std::ptrdiff_t first, std::ptrdiff_t last)
{
    // Callers may pass bounds beyond the ends: -3 to 2 in a list of ten builds rows 0 to 2.
    first = std::max<std::ptrdiff_t>(first, 0);
    last = std::min<std::ptrdiff_t>(last, std::ptrdiff_t(m_rows.size()) - 1);
    for (std::ptrdiff_t i = first; i <= last; ++i) {
        if (m_views[std::size_t(i)])
            continue;
        // Read before makeView() overwrites the entry, or the placeholder could no longer be
        // deleted.
        QWidget* placeholder = m_items[std::size_t(i)];
        delete m_stack->replaceWidget(placeholder, makeView(std::size_t(i)));
        delete placeholder;
    }
}

std::pair<std::ptrdiff_t, std::ptrdiff_t> MenuAgendaList::rowsBetween(int top, int bottom) const
{
    std::ptrdiff_t first = -1;
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Needs current geometry, hence layOut() first. Touching a bound is enough, and the gap
        // between rows belongs to none: with rows at 0 to 71 and 76 to 147, the range 73 to 73
        // gives -1 for both.
        const QRect area = m_items[i]->geometry();
        if (area.bottom() < top || area.top() > bottom)
            continue;
        if (first < 0)
            first = std::ptrdiff_t(i);
        last = std::ptrdiff_t(i);
    }
    return {first, last};
}

void MenuAgendaList::buildNearView()
{
    // layOut() sets the bar's range, which can change its value and call this method again; the
    // flag ends that recursion.
    if (m_building || !widget() || m_rows.empty())
        return;
    m_building = true;
    QScrollBar* bar = verticalScrollBar();
    // Built rows change the height above what shows: the first visible row keeps its place.
    for (int round = 0; round < 8; ++round) {
        layOut();
        const int top = bar->value();
        // With a view of 300 and the bar at 400, this reaches from 250 to 850.
        const auto [first, last] = rowsBetween(top - viewportHeight() / 2, top + viewportHeight() * 3 / 2);
        if (first < 0)
            break;
        const bool missing = std::any_of(m_views.begin() + first, m_views.begin() + last + 1, [](auto* v) { return !v; });
        // Rows lower than their placeholders bring further ones into reach, so the loop measures
        // again until none is missing, eight rounds at most.
        if (!missing)
            break;
        const auto [anchor, anchorLast] = rowsBetween(top, top);
        const int offset = anchor >= 0 ? m_items[std::size_t(anchor)]->y() - top : 0;
        build(first, last);
        layOut();
        // A stopped animation has state 0. While one runs, it alone moves the bar and no
        // correction is made.
        if (anchor >= 0 && !m_animation->state()) {
            const QSignalBlocker quiet(bar);
            bar->setValue(m_items[std::size_t(anchor)]->y() - offset);
        }
    }
    m_building = false;
}

void MenuAgendaList::scrollToTarget()
{
    m_animation->stop();
    // Kept so that resizeEvent() can centre the same row again, until a hover clears it.
    m_openedAt = initialTarget(m_rows, m_now);
    if (m_openedAt) {
        centre(*m_openedAt, false);
    } else {
        verticalScrollBar()->setValue(0);
        buildNearView();
    }
}

void MenuAgendaList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_openedAt && widget())
        centre(*m_openedAt, false);
    else
        buildNearView();
}

void MenuAgendaList::setHoveredRowID(const std::optional<QString>& id)
{
    if (m_hovered == id)
        return;
    // Kept as well for rows built later, which read it through stateOf().
    m_hovered = id;
    // The views change before centre() measures them, since the hover font can alter a title's
    // size.
    for (MenuAgendaRowView* view : m_views) {
        if (view)
            view->setHovered(id && view->row().id == *id);
    }
    // Leaving a capsule takes the highlight away but leaves the list where it is.
    if (id) {
        // From here on a resize no longer pulls the list back to its opening target.
        m_openedAt.reset();
        // Without a m_reduceMotion callback the move is animated.
        centre(*id, !(m_reduceMotion && m_reduceMotion()));
    }
}

void MenuAgendaList::layOut()
{
    // The scroll area lays its widget out on its next event; centring needs the rows in place now.
    QWidget* inner = widget();
    const int shown = viewportHeight();
    // At least the view's height, so the range below never goes negative: content of 768 in a view
    // of 300 gives 0 to 468.
    const int contentHeight = std::max(shown, inner->sizeHint().height());
    inner->resize(viewport()->width(), contentHeight);
    inner->layout()->activate();
    verticalScrollBar()->setRange(0, contentHeight - shown);
    verticalScrollBar()->setPageStep(shown);
}

void MenuAgendaList::centre(const QString& id, bool animated)
{
    const std::ptrdiff_t index = indexOf(id);
    if (index < 0 || !widget())
        return;
    // Every row on the way and a view's height around the target is built first, so that no
    // row changes its height while the list moves.
    QScrollBar* bar = verticalScrollBar();
    {
        const QSignalBlocker quiet(bar);
        layOut();
        const auto [shownFirst, shownLast] = rowsBetween(bar->value(), bar->value() + viewportHeight());
        // For a view of 300: 300 / 76 is 3, halved 1, plus 1 makes two rows on each side.
        const std::ptrdiff_t around = viewportHeight() / rowPitch / 2 + 1;
        // A jump needs only the rows around the target.
        const std::ptrdiff_t from = shownFirst < 0 || !animated ? index : std::min(index, shownFirst);
        const std::ptrdiff_t to = shownLast < 0 || !animated ? index : std::max(index, shownLast);
        for (int round = 0; round < 4; ++round) {
            // An animated move from visible rows 2 to 5 to row 20 builds rows 0 to 22.
            build(from - around, to + around);
            layOut();
            const QRect area = m_items[std::size_t(index)]->geometry();
            const auto [first, last] = rowsBetween(area.center().y() - viewportHeight(), area.center().y() + viewportHeight());
            // The same reach as buildNearView's once the target sits in the middle.
            if (first < 0
                || std::all_of(m_views.begin() + first, m_views.begin() + last + 1, [](auto* v) { return v != nullptr; }))
                break;
            build(first, last);
        }
    }
    const QRect area = m_items[std::size_t(index)]->geometry();
    // A row centred at 643 in a view of 300 asks for 493; if the bar ends at 468 it stops there,
    // so rows near the ends sit off the middle.
    const int target = std::clamp(area.center().y() - viewportHeight() / 2, bar->minimum(), bar->maximum());
    // A running animation would overwrite the new position at its next step.
    m_animation->stop();
    if (!animated) {
        bar->setValue(target);
        // setValue() sends no signal if the bar already has that value, so building is asked for
        // directly.
        buildNearView();
        return;
    }
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(target);
    m_animation->start();
}

} // namespace kavel
