#include "ui/controls/AdaptiveGrid.h"

namespace kavel {

AdaptiveGrid::AdaptiveGrid(Columns columns, QWidget* parent)
    : QWidget(parent), m_columns(columns), m_layout(new AdaptiveLayout(columns, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addCell(QWidget* cell)
{
    cell->setParent(this);
    m_cells.push_back(cell);
    m_layout->addItem(new QWidgetItem(cell));
    if (isVisible())
        cell->show();
    updateGeometry();
    // Placed at once, as a caller reading the grid's geometry next expects.
    m_layout->activate();
}

void AdaptiveGrid::clear()
{
    // Each cell leaves the layout as it is deleted.
    for (QWidget* cell : m_cells)
        delete cell;
    m_cells.clear();
    updateGeometry();
}

QSize AdaptiveGrid::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return m_layout->heightForWidth(width);
}

} // namespace kavel
