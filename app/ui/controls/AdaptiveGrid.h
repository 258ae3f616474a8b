#pragma once

#include "ui/controls/AdaptiveLayout.h"

#include <QWidget>

#include <vector>

namespace kavel {

// Cells in as many columns as fit side by side, each column at least `minimumColumn` wide and,
// when a maximum is given, at most that wide (the grid then keeps to the leading edge). Cells
// fill their column's width, or keep their own width at the column's leading edge; each row is
// as high as its highest cell.
class AdaptiveGrid : public QWidget {
    Q_OBJECT
public:
    using Columns = AdaptiveLayout::Columns;

    explicit AdaptiveGrid(Columns columns, QWidget* parent = nullptr);

    // The largest n >= 1 with n columns of the minimum width and their spacing within `width`.
    static int columnCount(int width, int minimum, int spacing)
    {
        return AdaptiveLayout::columnCount(width, minimum, spacing);
    }

    void addCell(QWidget* cell);
    // Removes and deletes every cell.
    void clear();
    const std::vector<QWidget*>& cells() const { return m_cells; }
    int columns() const { return columnCount(width(), m_columns.minimum, m_columns.spacing); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    Columns m_columns;
    AdaptiveLayout* m_layout;
    std::vector<QWidget*> m_cells;
};

} // namespace kavel
