/*
 * Shows a report's day labels and entry cards as a virtual list: every row has a measured height,
 * but only rows meeting the visible part exist as widgets. setReport flattens the report into
 * rows, layoutAt turns them into heights and tops for a width, and placeRows builds, drops and
 * positions widgets from those. Scrolling, resizing, moving and showing all lead to placeRows.
 * Rows, layouts and built widgets share the same row index, so a new report must clear the latter
 * two.
 */
#include "workflows/reports/ReportDayList.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace kavel {

namespace {

constexpr int rowSpacing = 14;
// Heights kept for this many widths: the scroll area asks for the width with and without its bar.
constexpr std::size_t keptWidths = 3;

} // namespace

ReportDayList::ReportDayList(QWidget* parent) : QWidget(parent), m_measure(*this)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ReportDayList::setReport(WorklogReport report, bool includeNotes)
{
    m_report = std::move(report);
    m_includeNotes = includeNotes;
    // A row with block -1 is a day's label. Days with 2, 0 and 1 blocks give (0,-1), (0,0), (0,1),
    // (2,-1), (2,0); the empty day gets no label.
    m_rows.clear();
    for (std::size_t d = 0; d < m_report.days.size(); ++d) {
        const std::size_t blocks = m_report.days[d].blocks.size();
        if (blocks == 0)
            continue;
        m_rows.push_back({int(d), -1});
        for (std::size_t b = 0; b < blocks; ++b)
            m_rows.push_back({int(d), int(b)});
    }
    // Built widgets and cached heights are keyed by row index and would be taken for the new
    // report's rows if kept.
    dropRows();
    forgetLayouts();
    updateGeometry();
    placeRows();
}

void ReportDayList::follow(QScrollArea* scroll)
{
    // The old area must be let go first, or its scroll bar and viewport would go on triggering
    // placement here.
    if (m_scroll) {
        m_scroll->verticalScrollBar()->disconnect(this);
        m_scroll->viewport()->removeEventFilter(this);
    }
    m_scroll = scroll;
    if (!scroll)
        return;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportDayList::placeRows);
    scroll->viewport()->installEventFilter(this);
    placeRows();
}

int ReportDayList::rowHeight(const Row& row, int width) const
{
    if (row.block < 0)
        return m_measure.dayLabelHeight();
    return m_measure.entryHeight(m_report.days[std::size_t(row.day)].blocks[std::size_t(row.block)], m_includeNotes,
                                 width);
}

const ReportDayList::Layout& ReportDayList::layoutAt(int width) const
{
    const auto found = m_layouts.find(width);
    if (found != m_layouts.end())
        return found->second;
    // Makes room by dropping the first entry, but spares the list's current width: that layout is
    // the one on screen and may hold heights corrected from real rows.
    if (m_layouts.size() >= keptWidths)
        m_layouts.erase(m_layouts.begin() == m_layouts.find(this->width()) ? std::next(m_layouts.begin())
                                                                             : m_layouts.begin());
    Layout& layout = m_layouts[width];
    layout.heights.reserve(m_rows.size());
    for (const Row& row : m_rows)
        layout.heights.push_back(rowHeight(row, width));
    // One more top than rows: the extra last element is the total height. Heights 20 and 60 give
    // tops 0 and 34 and a total of 94, with no spacing after the last row.
    layout.tops.resize(m_rows.size() + 1);
    int top = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        layout.tops[i] = top;
        top += layout.heights[i] + rowSpacing;
    }
    layout.tops[m_rows.size()] = m_rows.empty() ? 0 : top - rowSpacing;
    return layout;
}

int ReportDayList::heightForWidth(int width) const
{
    return m_rows.empty() ? 0 : layoutAt(std::max(1, width)).tops.back();
}

QSize ReportDayList::sizeHint() const
{
    // The height follows the width the parent gives; until it gave one, the list is not laid out.
    return {0, width() > 0 ? heightForWidth(width()) : 0};
}

QWidget* ReportDayList::buildRow(const Row& row) const
{
    const ReportDay& day = m_report.days[std::size_t(row.day)];
    if (row.block < 0)
        return reportDayLabel(m_report.dayLabel(day.date));
    return reportEntryCard(day.blocks[std::size_t(row.block)], m_includeNotes);
}

void ReportDayList::placeRows()
{
    // The flag stops a nested call, set off while rows are built or shown, from changing m_built
    // under the loops below. A hidden list waits for its show event.
    if (m_placing || !isVisible())
        return;
    const int w = width();
    if (w <= 0 || m_rows.empty()) {
        dropRows();
        return;
    }
    QRect view;
    if (m_scroll && m_scroll->viewport()->isAncestorOf(this)) {
        QWidget* viewport = m_scroll->viewport();
        // The visible part in the list's own coordinates: scrolled down by 200, the list's origin
        // lies at -200 in the viewport, so the view begins at 200.
        view = QRect(0, -mapTo(viewport, QPoint(0, 0)).y(), w, viewport->height());
    } else {
        view = visibleRegion().boundingRect();
    }
    m_placing = true;
    // Makes sure the entry exists; it is then fetched again as non-const, since heights may be
    // corrected below.
    layoutAt(w);
    Layout& layout = m_layouts.at(w);
    // The rows that meet the view: from the first that ends below its top to the last that
    // begins above its bottom.
    const auto firstWhere = [&layout](auto&& test) {
        std::size_t low = 0, high = layout.heights.size();
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (test(mid))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const std::size_t first =
        firstWhere([&](std::size_t i) { return layout.tops[i] + layout.heights[i] > view.top(); });
    // One past the last row to show. With tops 0 and 34 and a view bottom of 33, this is 1, so the
    // second row is not built.
    const std::size_t last = firstWhere([&](std::size_t i) { return layout.tops[i] > view.bottom(); });
    // Removes rows that left the view; deletion is deferred, so they are hidden at once. Rows
    // still in view keep their widgets.
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (view.isEmpty() || it->first < first || it->first >= last) {
            it->second->hide();
            it->second->deleteLater();
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    bool corrected = false;
    for (std::size_t i = first; !view.isEmpty() && i < last; ++i) {
        if (m_built.count(i))
            continue;
        QWidget* row = buildRow(m_rows[i]);
        row->setParent(this);
        m_built[i] = row;
        // The measure is made like the row; should a text still come out otherwise, the row's
        // own height wins and the rows below move.
        const int own = row->hasHeightForWidth() ? row->heightForWidth(w) : row->sizeHint().height();
        if (own != layout.heights[i]) {
            layout.heights[i] = own;
            corrected = true;
        }
    }
    // A changed height shifts the rows after it, so the tops and the total are summed again before
    // anything is positioned.
    if (corrected) {
        int top = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            layout.tops[i] = top;
            top += layout.heights[i] + rowSpacing;
        }
        layout.tops.back() = top - rowSpacing;
    }
    // Covers kept rows too, as a correction or a new width may have moved or resized them.
    for (const auto& [i, row] : m_built) {
        row->setGeometry(0, layout.tops[i], w, layout.heights[i]);
        row->show();
    }
    m_placing = false;
    // The total height changed with the correction, so the parent has to ask for it again. The
    // flag is already off, so a resize that follows can place rows.
    if (corrected)
        updateGeometry();
}

void ReportDayList::dropRows()
{
    for (const auto& [i, row] : m_built) {
        row->hide();
        row->deleteLater();
    }
    m_built.clear();
}

void ReportDayList::forgetLayouts()
{
    m_layouts.clear();
}

void ReportDayList::resizeEvent(QResizeEvent*)
{
    placeRows();
}

void ReportDayList::moveEvent(QMoveEvent*)
{
    placeRows();
}

void ReportDayList::showEvent(QShowEvent*)
{
    placeRows();
}

void ReportDayList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The measurements go first, because the layouts rebuilt by the later steps are computed
        // from them.
        m_measure.forget();
        forgetLayouts();
        dropRows();
        updateGeometry();
        placeRows();
    }
    QWidget::changeEvent(event);
}

bool ReportDayList::eventFilter(QObject* watched, QEvent* event)
{
    // A viewport can grow taller without the list itself being resized, and rows newly in view
    // still have to be built.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

} // namespace kavel
