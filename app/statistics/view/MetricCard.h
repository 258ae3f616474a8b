#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QResizeEvent;

namespace kavel {

class ToneLabel;

// One key figure of the metric row: a symbol (or the coverage ring), the title, the value and a
// footnote with an optional sparkline, on the card surface. A narrow card first shrinks its title
// (to 85 %) and its value (to 65 %) and wraps the footnote onto a second line; only what still
// does not fit is elided.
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
    // The title and the footnote's lines as the card shows them at its present width.
    const QString& shownTitle() const { return m_shownTitle; }
    const QStringList& footnoteLines() const { return m_noteLines; }
    ToneLabel* valueLabel() const { return m_value; }
    // The narrowest width at which the card shows its title and its footnote whole.
    int wholeWidth() const;

    QSize sizeHint() const override { return {150, 82}; }
    QSize minimumSizeHint() const override { return {10, 82}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    Figure m_figure;
    ToneLabel* m_value = nullptr;
    // Where the texts go, worked out when the width changes rather than at every paint.
    QFont m_titleFont;
    QString m_shownTitle;
    QRectF m_titleRect;
    QStringList m_noteLines;
    QRectF m_noteRect;
    QRectF m_sparkRect;
    // The sparkline as drawn at the pixel ratio it was last drawn at.
    QPainterPath m_sparkPath;
    qreal m_sparkRatio = 0;
    mutable int m_wholeWidth = 0;
};

} // namespace kavel
