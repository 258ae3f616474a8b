#pragma once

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
    struct Columns {
        int minimum = 100;
        // 0: no maximum, the columns share the whole width.
        int maximum = 0;
        int spacing = 8;
        int rowSpacing = 8;
        // Whether a cell takes its column's full width.
        bool fillCells = true;
    };

    explicit AdaptiveGrid(Columns columns, QWidget* parent = nullptr);

    // The largest n >= 1 with n columns of the minimum width and their spacing within `width`.
    static int columnCount(int width, int minimum, int spacing);

    void addCell(QWidget* cell);
    // Removes and deletes every cell.
    void clear();
    const std::vector<QWidget*>& cells() const { return m_cells; }
    int columns() const { return columnCount(width(), m_columns.minimum, m_columns.spacing); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Lays the cells out at `width`; returns the height they take. Moves them only when `apply`.
    int arrange(int width, bool apply) const;

    Columns m_columns;
    std::vector<QWidget*> m_cells;
};

} // namespace kavel
