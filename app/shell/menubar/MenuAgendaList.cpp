#include "shell/menubar/MenuAgendaList.h"

#include "calendar/meetings/MeetingAgendaService.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

int MenuAgendaList::heightFor(std::size_t rows)
{
    return static_cast<int>(std::min<std::size_t>(rowPitch * rows + 8, tallest));
}

std::optional<QString> MenuAgendaList::initialTarget(const std::vector<MenuAgendaRow>& rows, Date now)
{
    for (const MenuAgendaRow& row : rows) {
        if (row.start <= now && now < row.end && !row.isAllDay())
            return row.id;
    }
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
}

void MenuAgendaList::setRows(std::vector<MenuAgendaRow> rows, Date now, MenuAgendaRowState shared,
                             const std::optional<QString>& hovered)
{
    if (rows == m_rows && now == m_now && shared == m_shared && hovered == m_hovered && widget())
        return;
    const int kept = verticalScrollBar()->value();
    m_rows = std::move(rows);
    m_now = now;
    m_shared = shared;
    m_hovered = hovered;
    m_views.clear();

    auto* inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(10, 0, 10, 8);
    stack->setSpacing(4);
    for (const MenuAgendaRow& row : m_rows) {
        MenuAgendaRowState state = m_shared;
        state.running = row.start <= now && now < row.end;
        state.past = row.end <= now;
        state.hovered = m_hovered && *m_hovered == row.id;
        auto* view = new MenuAgendaRowView(row, state, m_meetings, inner);
        connect(view, &MenuAgendaRowView::openRequested, this, &MenuAgendaList::openRequested);
        connect(view, &MenuAgendaRowView::joinRequested, this, &MenuAgendaList::joinRequested);
        stack->addWidget(view);
        m_views.push_back(view);
    }
    stack->addStretch(1);
    setWidget(inner);
    setFixedHeight(heightFor(m_rows.size()));
    layOut();
    verticalScrollBar()->setValue(kept);
}

MenuAgendaRowView* MenuAgendaList::rowView(const QString& id) const
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [&id](auto* v) { return v->row().id == id; });
    return found == m_views.end() ? nullptr : *found;
}

void MenuAgendaList::scrollToTarget()
{
    m_animation->stop();
    m_openedAt = initialTarget(m_rows, m_now);
    if (m_openedAt)
        centre(*m_openedAt, false);
    else
        verticalScrollBar()->setValue(0);
}

void MenuAgendaList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_openedAt && widget())
        centre(*m_openedAt, false);
}

void MenuAgendaList::setHoveredRowID(const std::optional<QString>& id)
{
    if (m_hovered == id)
        return;
    m_hovered = id;
    for (MenuAgendaRowView* view : m_views)
        view->setHovered(id && view->row().id == *id);
    // Leaving a capsule takes the highlight away but leaves the list where it is.
    if (id) {
        m_openedAt.reset();
        centre(*id, !(m_reduceMotion && m_reduceMotion()));
    }
}

void MenuAgendaList::layOut()
{
    // The scroll area lays its widget out on its next event; centring needs the rows in place now.
    QWidget* inner = widget();
    const int viewportHeight = height() - 2 * frameWidth();
    const int contentHeight = std::max(viewportHeight, inner->sizeHint().height());
    inner->resize(viewport()->width(), contentHeight);
    inner->layout()->activate();
    verticalScrollBar()->setRange(0, contentHeight - viewportHeight);
    verticalScrollBar()->setPageStep(viewportHeight);
}

void MenuAgendaList::centre(const QString& id, bool animated)
{
    MenuAgendaRowView* view = rowView(id);
    if (!view || !widget())
        return;
    layOut();
    const QRect area = view->geometry();
    QScrollBar* bar = verticalScrollBar();
    const int target = std::clamp(area.center().y() - (height() - 2 * frameWidth()) / 2, bar->minimum(), bar->maximum());
    m_animation->stop();
    if (!animated) {
        bar->setValue(target);
        return;
    }
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(target);
    m_animation->start();
}

} // namespace kavel
