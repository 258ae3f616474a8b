#pragma once

#include <QWidget>

#include <vector>

namespace kavel {

class MetricCard;

// The metric cards side by side in columns of one width, in as few rows as leave every card room
// for its title and footnote whole, the rows balanced (three and two rather than four and one).
class MetricRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 8;

    explicit MetricRow(QWidget* parent = nullptr);

    // A cell is the card itself or the button it is the face of.
    void addCell(QWidget* cell, const MetricCard& card);
    // How many cards share a row of `width` whose cards need `widest` each to show whole.
    static int columnCount(int width, int cells, int widest);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsAt(int width) const;
    void arrange();

    struct Cell {
        QWidget* widget;
        const MetricCard* card;
    };
    std::vector<Cell> m_cells;
    int m_rows = 1;
};

} // namespace kavel
