/*
 * Places the cells in a grid of equal columns. The cards' whole widths and the row's width give
 * the column count, which gives the number of rows and so the height. Both the height reported to
 * the layout and the actual placing take their columns from the same function, so they agree for a
 * given width.
 */
#include "statistics/view/MetricRow.h"

#include "statistics/view/MetricCard.h"

#include <algorithm>
#include <utility>

namespace kavel {

namespace {

constexpr int cardHeight = 82;

// Rounds up: five cells in three columns make (5 + 2) / 3 = 2 rows.
int rowsOf(int cells, int columns)
{
    return (cells + columns - 1) / std::max(1, columns);
}

} // namespace

MetricRow::MetricRow(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MetricRow::addCell(QWidget* cell, const MetricCard& card)
{
    if (cell->parentWidget() != this)
        cell->setParent(this);
    // A child added to a visible parent stays hidden until shown; before that, showing the row
    // shows it too.
    if (isVisible())
        cell->show();
    // Only the card's address is kept, so the card must live as long as the row measures it.
    m_cells.push_back({cell, &card});
    updateGeometry();
    arrange();
}

int MetricRow::columnCount(int width, int cells, int widest)
{
    int columns = std::max(1, cells);
    // Width 640, five cells, widest 150: five columns give 121 each, four give 154, so four fit.
    // That needs two rows, and (5 + 1) / 2 = 3 columns balance them.
    while (columns > 1 && (width - (columns - 1) * spacing) / columns < widest)
        --columns;
    // As many per row as the rows need, the last one no emptier than it must be.
    const int rows = std::max(1, rowsOf(cells, columns));
    return std::max(1, (cells + rows - 1) / rows);
}

int MetricRow::columnsAt(int width) const
{
    int widest = 0;
    for (const Cell& cell : m_cells)
        widest = std::max(widest, cell.card->wholeWidth());
    return columnCount(width, int(m_cells.size()), widest);
}

QSize MetricRow::sizeHint() const
{
    const int cells = std::max(1, int(m_cells.size()));
    return {cells * 150 + (cells - 1) * spacing, cardHeight};
}

QSize MetricRow::minimumSizeHint() const
{
    return {10, cardHeight};
}

int MetricRow::heightForWidth(int width) const
{
    const int rows = std::max(1, rowsOf(int(m_cells.size()), columnsAt(width)));
    return rows * cardHeight + (rows - 1) * spacing;
}

void MetricRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void MetricRow::arrange()
{
    if (m_cells.empty())
        return;
    const int columns = columnsAt(width());
    const int columnWidth = std::max(1, (width() - (columns - 1) * spacing) / columns);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        m_cells[i].widget->setGeometry(column * (columnWidth + spacing), row * (cardHeight + spacing), columnWidth,
                                       cardHeight);
    }
    // The height follows the number of rows: the layout above asks again once that changes.
    const int rows = rowsOf(int(m_cells.size()), columns);
    // Asks for a new layout only when the row count changes, not at every resize.
    if (std::exchange(m_rows, rows) != rows)
        updateGeometry();
}

} // namespace kavel
