#pragma once

#include "statistics/model/StatisticsAllocation.h"
#include "timeline/accessibility/PaintedPart.h"

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace kavel {

class StatisticsScreen;
struct StatisticsResult;

// The ring of all allocations in the result's order, the total and the time mode in its hole;
// a click on a sector opens that allocation's entries.
class AllocationDonut final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    AllocationDonut(StatisticsScreen& view, const StatisticsResult& result, QWidget* parent);

    QPointF centre() const;
    double outerRadius() const;
    double innerRadius() const { return outerRadius() * 0.73; }
    // The box in the hole the total is written in, and the font that fits it there.
    QRectF totalBox() const;
    QFont totalFont() const;
    // Opens the allocation under a point of the ring, if any.
    void selectAt(QPointF point);

    std::vector<PaintedPart> paintedParts() const override;
    QSize sizeHint() const override { return {200, 112}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<std::int64_t> minutes() const;

    StatisticsScreen& m_view;
    std::vector<StatisticsAllocation> m_allocations;
    std::int64_t m_total = 0;
    QString m_mode;
};

} // namespace kavel
