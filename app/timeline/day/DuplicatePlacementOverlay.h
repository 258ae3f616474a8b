#pragma once

#include "domain/models/MinuteRange.h"

#include <QWidget>

#include <cstdint>

namespace kavel {

struct DayTimelineState;
class WorklogStore;

// While a copy of a block is being placed: covers the whole canvas so that nothing else takes
// the clicks, shows the copy where it would go and places it on a click.
class DuplicatePlacementOverlay final : public QWidget {
    Q_OBJECT
public:
    DuplicatePlacementOverlay(WorklogStore& store, DayTimelineState& state, QWidget* parent);

    void setGeometryRules(MinuteRange range, double minuteHeight);
    // The start the preview shows: the hovered minute, else the copy's own, inside the range.
    std::int64_t previewStart() const;
    QRectF previewRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::int64_t duration() const;

    WorklogStore& m_store;
    DayTimelineState& m_state;
    MinuteRange m_range;
    double m_minuteHeight = 1.3;
};

} // namespace kavel
