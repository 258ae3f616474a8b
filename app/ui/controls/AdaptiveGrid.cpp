#include "ui/controls/AdaptiveGrid.h"

#include <QEvent>

#include <algorithm>

namespace kavel {

namespace {

int cellHeight(const QWidget& cell, int width)
{
    const int h = cell.hasHeightForWidth() ? cell.heightForWidth(width) : cell.sizeHint().height();
    return std::max(h, cell.minimumHeight());
}

} // namespace

AdaptiveGrid::AdaptiveGrid(Columns columns, QWidget* parent) : QWidget(parent), m_columns(columns)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int AdaptiveGrid::columnCount(int width, int minimum, int spacing)
{
    return std::max(1, (width + spacing) / std::max(1, minimum + spacing));
}

void AdaptiveGrid::addCell(QWidget* cell)
{
    cell->setParent(this);
    m_cells.push_back(cell);
    if (isVisible())
        cell->show();
    updateGeometry();
    arrange(width(), true);
}

void AdaptiveGrid::clear()
{
    for (QWidget* cell : m_cells)
        delete cell;
    m_cells.clear();
    updateGeometry();
}

int AdaptiveGrid::arrange(int width, bool apply) const
{
    const std::size_t n = std::size_t(columnCount(width, m_columns.minimum, m_columns.spacing));
    int columnWidth = std::max(1, (width - int(n - 1) * m_columns.spacing) / int(n));
    if (m_columns.maximum > 0)
        columnWidth = std::min(columnWidth, m_columns.maximum);
    int y = 0;
    for (std::size_t row = 0; row * n < m_cells.size(); ++row) {
        const std::size_t end = std::min(m_cells.size(), (row + 1) * n);
        int rowHeight = 0;
        for (std::size_t i = row * n; i < end; ++i)
            rowHeight = std::max(rowHeight, cellHeight(*m_cells[i], columnWidth));
        if (row > 0)
            y += m_columns.rowSpacing;
        if (apply) {
            for (std::size_t i = row * n; i < end; ++i) {
                QWidget* cell = m_cells[i];
                const int x = int(i - row * n) * (columnWidth + m_columns.spacing);
                if (m_columns.fillCells) {
                    cell->setGeometry(x, y, columnWidth, rowHeight);
                } else {
                    const QSize own = cell->sizeHint();
                    cell->setGeometry(x, y + (rowHeight - own.height()) / 2, std::min(own.width(), columnWidth),
                                      own.height());
                }
            }
        }
        y += rowHeight;
    }
    return y;
}

QSize AdaptiveGrid::sizeHint() const
{
    return QSize(m_columns.minimum, heightForWidth(m_columns.minimum));
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return QSize(0, 0);
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool AdaptiveGrid::event(QEvent* event)
{
    // A cell that changes its size asks the grid to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

} // namespace kavel
