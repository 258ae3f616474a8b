#pragma once

#include <QLayout>
#include <QList>

#include <optional>
#include <vector>

namespace kavel {

// Places a widget's children in one of two arrangements that adapt to the width they are given:
// - a row: the children side by side at their own widths, from the leading edge, while they all
//   fit; where they do not, one above the other, each at most as wide as the layout (a child
//   whose height depends on its width gets the height it needs there). Hidden children take no
//   room.
// - columns: as many columns as fit side by side, each at least the minimum wide and, when a
//   maximum is given, at most that wide (the columns then keep to the leading edge), filled row
//   by row; each row is as high as its highest cell.
// The children's own size hints are used as they report them, and the layout sets no size on
// the widget it lays out: the widget reports the layout's sizes as its own.
class AdaptiveLayout final : public QLayout {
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

    // A row whose children stand `spacing` apart, side by side or one above the other.
    explicit AdaptiveLayout(int spacing, QWidget* parent = nullptr);
    explicit AdaptiveLayout(Columns columns, QWidget* parent = nullptr);
    ~AdaptiveLayout() override;

    // The largest n >= 1 with n columns of the minimum width and their spacing within `width`.
    static int columnCount(int width, int minimum, int spacing);
    // A row: whether the shown children fit side by side at `width`.
    bool fitsSideBySide(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the children out in `rect`'s width from its top left; returns the height they take.
    // Moves them only when `apply`.
    int arrange(const QRect& rect, bool apply) const;
    int arrangeRow(const QRect& rect, bool apply) const;
    int arrangeColumns(const QRect& rect, bool apply) const;
    // The children's widgets in order; of a row only those not hidden on purpose.
    std::vector<QWidget*> placed() const;

    int m_spacing = 0;
    std::optional<Columns> m_columns;
    QList<QLayoutItem*> m_items;
};

} // namespace kavel
