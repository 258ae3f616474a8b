#pragma once

#include "statistics/view/StatisticsTheme.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <cstdint>

namespace kavel {

class ToneLabel;
struct WorklogReference;

// The small marks the statistics cards share: colour dots, proportional bars, reference chips,
// and the whole-row button their rows are made of.
namespace StatisticsMarks {

// A label in the given font and tone, which it re-picks when the look changes.
ToneLabel* label(const QString& text, const QFont& font, PaletteColor tone, QWidget* parent);

// The width of a column of figures (or names): the given width, or more where one needs it. A
// figure is what the user came for and is never cut; the bar beside it gives way instead.
int figureColumnWidth(const QStringList& figures, const QFont& font, int width);

// A reference as the user wrote it: its marker and name.
QString displayText(const WorklogReference& reference);

// The avatar letters: the first character of each of the first two words, as written.
QString initials(const QString& name);

// The proportional bar: a capsule track with the filled share over it from the leading edge.
void paintBar(QPainter& painter, const QWidget& widget, const QRectF& rect, double fraction,
              StatisticsTheme::ChartColor color);
// A reference chip: the text in its colour on a faint rounded fill with a thin outline.
QSizeF chipSize(const QString& text);
// What a chip `width` wide shows of its text: all of it where its chipSize fits, else the text
// elided to the room inside the chip.
QString chipText(const QString& text, double width);
void paintChip(QPainter& painter, const QWidget& widget, const QPointF& topLeft, const QString& text,
               StatisticsTheme::ChartColor color);

} // namespace StatisticsMarks

// A filled circle in a chart colour.
class StatisticsDot final : public QWidget {
public:
    StatisticsDot(StatisticsTheme::ChartColor color, int side, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatisticsTheme::ChartColor m_color;
};

// A proportional bar of minutes over a maximum, as wide as its row gives it.
class ReferenceBar final : public QWidget {
    Q_OBJECT
public:
    ReferenceBar(std::int64_t minutes, std::int64_t maximum, StatisticsTheme::ChartColor color, QWidget* parent);

    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    StatisticsTheme::ChartColor m_color;
};

// A reference chip as a widget of its own size.
class StatisticsChip final : public QWidget {
public:
    StatisticsChip(const WorklogReference& reference, StatisticsTheme::ChartColor color, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    StatisticsTheme::ChartColor m_color;
};

// A person's initials on a gently shaded circle of their colour.
class StatisticsAvatar final : public QWidget {
public:
    StatisticsAvatar(const QString& name, StatisticsTheme::ChartColor color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initials;
    StatisticsTheme::ChartColor m_color;
};

// A row that is a button as a whole: its layout's children show, the row takes the clicks,
// Return presses it and a ring shows its focus.
class StatisticsRowButton final : public QAbstractButton {
public:
    explicit StatisticsRowButton(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The ring a focused painted control draws around `rect`.
void paintFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double radius);

} // namespace kavel
