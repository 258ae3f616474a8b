#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// One key figure of the metric row: a symbol (or the coverage ring), the title, the value and a
// footnote with an optional sparkline, on the card surface.
class MetricCard final : public QWidget {
    Q_OBJECT
public:
    struct Figure {
        QString title;
        QString value;
        QString footnote;
        QString icon;
        // Names the value for tests and assistive technology; "statisticsCoverage" draws the ring.
        QString id;
        std::vector<std::int64_t> trend;
        std::optional<double> coverage;
    };

    explicit MetricCard(Figure figure, QWidget* parent = nullptr);

    const Figure& figure() const { return m_figure; }
    bool isCoverage() const { return m_figure.id == QStringLiteral("statisticsCoverage"); }
    // The ring's filled share, 0...1.
    double ringFraction() const;

    QSize sizeHint() const override { return {150, 82}; }
    QSize minimumSizeHint() const override { return {10, 82}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Figure m_figure;
};

} // namespace kavel
