#pragma once

#include "timeline/week/WeekLayout.h"

#include <QWidget>

namespace kavel {

// The hour labels left of the lanes.
class WeekTimeRail final : public QWidget {
    Q_OBJECT
public:
    explicit WeekTimeRail(QWidget* parent = nullptr);
    void setWeekLayout(const WeekLayout* layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const WeekLayout* m_layout = nullptr;
};

} // namespace kavel
