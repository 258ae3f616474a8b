#pragma once

#include "domain/models/MinuteRange.h"
#include "timeline/accessibility/PaintedPart.h"

#include <QWidget>

#include <cstdint>
#include <optional>

namespace kavel {

// The hour labels left of the canvas, the current time as a dark marker and, during a drag, the
// dragged span as two accent markers. Takes no pointer events.
class DayHourRail final : public QWidget, public PaintedPartSource {
    Q_OBJECT
public:
    explicit DayHourRail(QWidget* parent = nullptr);

    void setRail(MinuteRange range, double minuteHeight, std::optional<std::int64_t> currentMinute,
                 std::optional<std::int64_t> interactionStart, std::optional<std::int64_t> interactionEnd);

    // The markers shown: the current minute (when today) and the dragged span (when both ends are known).
    std::optional<std::int64_t> currentMinute() const { return m_current; }
    std::vector<std::int64_t> interactionMarkers() const;
    // The top of a tick label and the box of a marker, in the rail's coordinates.
    double tickTop(std::int64_t minute) const;
    QRectF markerRect(std::int64_t minute) const;
    // The tick labels and the markers as elements for assistive technology.
    std::vector<PaintedPart> paintedParts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMarker(QPainter& painter, std::int64_t minute, bool current) const;

    MinuteRange m_range{480, 1080};
    double m_minuteHeight = 1.3;
    std::optional<std::int64_t> m_current;
    std::optional<std::int64_t> m_start;
    std::optional<std::int64_t> m_end;
};

} // namespace kavel
