#include "ui/controls/AdaptiveLayout.h"

#include <QWidget>

#include <algorithm>

namespace kavel {

namespace {

int heightAt(const QWidget& widget, int width)
{
    const int h = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max(h, widget.minimumHeight());
}

} // namespace

AdaptiveLayout::AdaptiveLayout(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
    // The widget reports the layout's sizes itself; the layout imposes none on it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AdaptiveLayout::AdaptiveLayout(Columns columns, QWidget* parent) : AdaptiveLayout(columns.spacing, parent)
{
    m_columns = columns;
}

AdaptiveLayout::~AdaptiveLayout()
{
    qDeleteAll(m_items);
}

int AdaptiveLayout::columnCount(int width, int minimum, int spacing)
{
    return std::max(1, (width + spacing) / std::max(1, minimum + spacing));
}

void AdaptiveLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int AdaptiveLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* AdaptiveLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AdaptiveLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

std::vector<QWidget*> AdaptiveLayout::placed() const
{
    std::vector<QWidget*> widgets;
    for (QLayoutItem* item : m_items) {
        QWidget* widget = item->widget();
        // Of a row, a child hidden on purpose takes no room; one not yet shown with its parent
        // still does. A grid keeps a place for every cell.
        if (widget && (m_columns || !widget->isHidden()))
            widgets.push_back(widget);
    }
    return widgets;
}

bool AdaptiveLayout::fitsSideBySide(int width) const
{
    return sizeHint().width() <= width;
}

int AdaptiveLayout::arrange(const QRect& rect, bool apply) const
{
    return m_columns ? arrangeColumns(rect, apply) : arrangeRow(rect, apply);
}

int AdaptiveLayout::arrangeRow(const QRect& rect, bool apply) const
{
    const std::vector<QWidget*> widgets = placed();
    const int width = rect.width();
    if (fitsSideBySide(width)) {
        int rowHeight = 0;
        for (QWidget* widget : widgets)
            rowHeight = std::max(rowHeight, widget->sizeHint().height());
        int x = 0;
        for (QWidget* widget : widgets) {
            const QSize own = widget->sizeHint();
            if (apply)
                widget->setGeometry(rect.x() + x, rect.y() + (rowHeight - own.height()) / 2, own.width(), own.height());
            x += own.width() + m_spacing;
        }
        return rowHeight;
    }
    int y = 0;
    for (QWidget* widget : widgets) {
        const int w = std::min(widget->sizeHint().width(), std::max(1, width));
        const int h = heightAt(*widget, w);
        if (apply)
            widget->setGeometry(rect.x(), rect.y() + y, w, h);
        y += h + m_spacing;
    }
    return widgets.empty() ? 0 : y - m_spacing;
}

int AdaptiveLayout::arrangeColumns(const QRect& rect, bool apply) const
{
    const Columns& c = *m_columns;
    const std::vector<QWidget*> cells = placed();
    const int width = rect.width();
    const std::size_t n = std::size_t(columnCount(width, c.minimum, c.spacing));
    int columnWidth = std::max(1, (width - int(n - 1) * c.spacing) / int(n));
    if (c.maximum > 0)
        columnWidth = std::min(columnWidth, c.maximum);
    int y = 0;
    for (std::size_t row = 0; row * n < cells.size(); ++row) {
        const std::size_t end = std::min(cells.size(), (row + 1) * n);
        int rowHeight = 0;
        for (std::size_t i = row * n; i < end; ++i)
            rowHeight = std::max(rowHeight, heightAt(*cells[i], columnWidth));
        if (row > 0)
            y += c.rowSpacing;
        if (apply) {
            for (std::size_t i = row * n; i < end; ++i) {
                QWidget* cell = cells[i];
                const int x = rect.x() + int(i - row * n) * (columnWidth + c.spacing);
                if (c.fillCells) {
                    cell->setGeometry(x, rect.y() + y, columnWidth, rowHeight);
                } else {
                    const QSize own = cell->sizeHint();
                    cell->setGeometry(x, rect.y() + y + (rowHeight - own.height()) / 2,
                                      std::min(own.width(), columnWidth), own.height());
                }
            }
        }
        y += rowHeight;
    }
    return y;
}

QSize AdaptiveLayout::sizeHint() const
{
    if (m_columns)
        return QSize(m_columns->minimum, heightForWidth(m_columns->minimum));
    int width = 0;
    int height = 0;
    const std::vector<QWidget*> widgets = placed();
    for (QWidget* widget : widgets) {
        width += widget->sizeHint().width();
        height = std::max(height, widget->sizeHint().height());
    }
    if (!widgets.empty())
        width += int(widgets.size() - 1) * m_spacing;
    return {width, height};
}

QSize AdaptiveLayout::minimumSize() const
{
    if (m_columns)
        return QSize(0, 0);
    int width = 0;
    for (QWidget* widget : placed())
        width = std::max(width, widget->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

int AdaptiveLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void AdaptiveLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace kavel
