#pragma once

#include "statistics/engine/StatisticsDay.h"
#include "statistics/view/geometry/WorkChartGeometry.h"
#include "timeline/accessibility/PaintedPart.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;

namespace kavel {

class StatisticsScreen;
struct StatisticsResult;
class WorklogStore;

// The bars of the work over time, stacked by allocation, with the previous period's dashed line.
// Pointing at the chart selects the nearest bar; its callout offers that day's (or week's)
// entries. Arrows move the selection, Return explores it.
class WorkChart final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    WorkChart(StatisticsScreen& view, WorklogStore& store, const StatisticsResult& result, QWidget* parent);

    bool weekly() const { return m_weekly; }
    const std::vector<StatisticsDay>& bars() const { return m_bars; }
    const std::vector<StatisticsDay>& previous() const { return m_previous; }
    // The bar the view's selected day falls to.
    std::optional<std::size_t> selectedBar() const;
    const WorkChartGeometry& geometry() const { return m_geometry; }
    // Sets the view's selected day to a bar's date, as pointing at it would.
    void select(std::optional<std::size_t> bar);
    // The selected bar's entries: a custom period of its day, or of its Monday to Sunday.
    void explore();
    QAbstractButton* callout() const { return m_callout; }
    // The page moved the chart under a pointer that stayed: what pointing selected goes, as on
    // leaving; a selection made with the keys stays.
    void pageScrolled();

    std::vector<PaintedPart> paintedParts() const override;
    QSize sizeHint() const override { return {400, 155}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    // Grid, labels, bars and the previous period: all that stays while the pointer moves.
    void paintStill(QPainter& p) const;
    void placeCallout();
    void selectAt(QPointF point);

    StatisticsScreen& m_view;
    WorklogStore& m_store;
    Calendar m_calendar;
    bool m_weekly = false;
    std::vector<StatisticsDay> m_bars;
    std::vector<StatisticsDay> m_previous;
    WorkChartGeometry m_geometry;
    // The axis texts of the geometry, made when it is laid out rather than at every paint.
    std::vector<QString> m_hourLabels;
    std::vector<QString> m_dateLabels;
    // The still part as last painted, at the pixel ratio it was painted for; null: paint it
    // again. A new layout, look or font drops it.
    QImage m_still;
    QAbstractButton* m_callout = nullptr;
};

} // namespace kavel
