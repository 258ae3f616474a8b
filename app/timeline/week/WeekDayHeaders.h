#pragma once

#include "timeline/week/WeekLayout.h"

#include <QWidget>

#include <optional>

namespace kavel {

class WorklogStore;

// The day headers above the lanes: weekday, date, the day's totals; a click opens the day.
class WeekDayHeaders final : public QWidget {
    Q_OBJECT
public:
    WeekDayHeaders(WorklogStore& store, QWidget* parent = nullptr);
    void setWeekLayout(const WeekLayout* layout);
    // The column under a point; none outside the cells.
    std::optional<std::size_t> dayAt(QPointF point) const;
    // "weekDay-" and the day's identifier.
    QString identifier(std::size_t day) const;
    QString helpText(std::size_t day) const;
    QString accessibleValue(std::size_t day) const;
    QStringList figures(std::size_t day) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    WorklogStore& m_store;
    const WeekLayout* m_layout = nullptr;
};

} // namespace kavel
