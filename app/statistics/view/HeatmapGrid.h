#pragma once

#include "foundation/core/Calendar.h"
#include "statistics/view/geometry/HeatmapGeometry.h"
#include "timeline/accessibility/PaintedPart.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace kavel {

// The days of one year as cells of a week-column grid, Monday at the top, shaded by minutes.
// A click on a day, or Return on the focused one, chooses it; arrows move between days.
class HeatmapGrid final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    HeatmapGrid(HeatmapGeometry geometry, Calendar calendar, std::function<void(Date)> choose, QWidget* parent);

    const HeatmapGeometry& geometry() const { return m_geometry; }
    std::optional<std::size_t> focusedDay() const { return m_focused; }
    // The hover help of a day: its full date and duration.
    QString help(std::size_t day) const;

    std::vector<PaintedPart> paintedParts() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Scrolls the focused day into view when the grid is wider than its scroller.
    void showFocused();

    HeatmapGeometry m_geometry;
    Calendar m_calendar;
    std::function<void(Date)> m_choose;
    std::optional<std::size_t> m_focused;
};

} // namespace kavel
