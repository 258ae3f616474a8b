/*
 * Builds the card that shows recorded time day by day. The result's days and the view's chosen
 * year go through heatmapGeometry, and the grid, the year picker or month caption, the short-range
 * summary and the best-weekday line are all filled from the geometry it returns, so they describe
 * the same days. Choosing a year goes back to the view, and choosing a day goes through
 * StatisticsActions with the view and the store. Those two are captured by reference and must
 * outlive the card.
 */
#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/HeatmapGrid.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>

namespace kavel {

namespace {

ToneLabel* text(const QString& value, const QFont& font, PaletteColor tone, QWidget* parent)
{
    return StatisticsMarks::label(value, font, tone, parent);
}

// One of the legend's four shades.
class Swatch final : public QWidget {
public:
    Swatch(double opacity, QWidget* parent) : QWidget(parent), m_opacity(opacity) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The shades are one colour at different opacities, resolved for this widget's look at
        // each paint.
        p.setBrush(StatisticsTheme::sage.resolve(lookOf(*this), m_opacity));
        p.drawRoundedRect(QRectF(rect()), 1, 1);
    }

private:
    double m_opacity;
};

// The grid's sideways scroller. A mouse wheel turns vertically: its steps move the weeks
// sideways while there are weeks that way, and scroll the page once there are none.
class HeatmapScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // Turns a mostly vertical wheel movement into a sideways one, and leaves the event unaccepted
    // when the bar cannot move, so that Qt offers it to the parent widget.
    void wheelEvent(QWheelEvent* event) override
    {
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        // Movement that is already sideways keeps the normal scrolling. Both deltas must agree; a
        // plain mouse wheel has no pixel delta, and 0 >= 0 holds, so there the angle alone
        // decides. An angle of (0, -120) fails the test and goes on below.
        if (std::abs(angle.x()) >= std::abs(angle.y()) && std::abs(pixels.x()) >= std::abs(pixels.y()))
            return QScrollArea::wheelEvent(event);
        // Pixel deltas, where present, are used as they are. Otherwise, with a single step of 20,
        // turning one notch down gives 120 * 20 * 3 / 120 = 60, towards later positions.
        // Multiplying before dividing keeps fine wheel movements: an angle of -15 still moves 7.
        QScrollBar* bar = horizontalScrollBar();
        // A notch of 120 eighths of a degree moves three of the bar's steps, as a wheel does.
        const int step = !pixels.isNull() ? -pixels.y() : -angle.y() * bar->singleStep() * 3 / 120;
        // setValue clamps to the bar's range, so an unchanged value afterwards means that the end
        // was reached or the step was zero.
        const int before = bar->value();
        bar->setValue(before + step);
        if (bar->value() == before)
            event->ignore();
        else
            event->accept();
    }
};

// Follows the language chosen in the app, not the system's locale, so that weekday names match the
// translated texts around them.
QLocale displayLocale()
{
    return QLocale(toText(AppLocalization::shared().language()));
}

} // namespace

QWidget* buildHeatmap(const BlockContext& context, QWidget* parent)
{
    const StatisticsResult& result = context.result;
    StatisticsScreen& view = context.view;
    WorklogStore& store = context.store;
    const Calendar& calendar = result.calendar;
    // The calendar's local date for the view's current time supplies the current year, so the year
    // follows the calendar's time zone near New Year.
    HeatmapGeometry g = heatmapGeometry(result.days, view.heatmapYear(), calendar.localDate(view.now()).year(), calendar);
    // Taken from the geometry's days, not from result.days, so the footer speaks of the days in
    // the grid. Empty when there is no best weekday to name.
    const std::optional<BestWeekday> best = bestWeekday(g.days, calendar);
    const QString language = toText(AppLocalization::shared().language());

    auto* card = new StatisticsCard(l10n(u"Activity rhythm"), l10n(u"Time by day"), parent);
    card->setObjectName(QStringLiteral("statisticsHeatmap"));
    auto* body = new QWidget(card);
    body->setFixedHeight(140);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    // A picker makes sense with at least two years; otherwise a caption with the month and year of
    // the first day takes its place.
    if (g.years.size() >= 2) {
        auto* picker = new QComboBox(body);
        picker->setObjectName(QStringLiteral("statisticsHeatmapYear"));
        picker->setAccessibleName(l10n(u"Year"));
        picker->setFont(systemFont(10));
        picker->setFixedWidth(110);
        for (int year : g.years)
            picker->addItem(QString::number(year), year);
        picker->setCurrentIndex(picker->findData(g.year));
        // activated fires for the user's choice but not for setCurrentIndex, so building the card
        // never sets the year on the view. The year is read from the item's data, not parsed from
        // its text.
        QObject::connect(picker, &QComboBox::activated, picker,
                         [&view, picker](int index) { view.setHeatmapYear(picker->itemData(index).toInt()); });
        column->addWidget(picker, 0, Qt::AlignLeft);
    } else {
        const QString month = g.days.empty() ? QString()
                                             : SkeletonDateFormat::format(g.days.front().date, u"yMMMM", language,
                                                                          calendar.timeZone());
        ToneLabel* caption = text(month, systemFont(10), Palette::muted, body);
        caption->setObjectName(QStringLiteral("statisticsHeatmapMonth"));
        // Without days the caption is empty; the minimum height still reserves one line, so the
        // rows below do not move up.
        caption->setMinimumHeight(QFontMetrics(systemFont(10)).height());
        column->addWidget(caption);
    }

    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(14);
    auto* labelsAndGrid = new QHBoxLayout;
    labelsAndGrid->setSpacing(5);
    auto* weekdays = new QVBoxLayout;
    weekdays->setContentsMargins(0, 1, 0, 0);
    weekdays->setSpacing(3);
    const QLocale locale = displayLocale();
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday, hence r + 1: row 6 asks for day 7.
    for (int r = 0; r < 7; ++r) {
        // Monday, Wednesday, Friday and Sunday are named; the rows between stay blank.
        const QString name = r % 2 == 0 ? locale.dayName(r + 1, QLocale::NarrowFormat) : QStringLiteral(" ");
        ToneLabel* label = text(name, systemFont(8), Palette::muted, body);
        // With the spacing of 3 and the top margin of 1, row r starts at 1 + 13 * r, so Wednesday
        // (r = 2) starts at 27. The labels line up only with a grid of the same row pitch.
        label->setFixedHeight(10);
        weekdays->addWidget(label);
    }
    weekdays->addStretch(1);
    labelsAndGrid->addLayout(weekdays);
    auto* grid = new HeatmapGrid(g, calendar, [&view, &store](Date day) { StatisticsActions::showDay(view, store, day); },
                                 body);
    auto* scroll = new HeatmapScroll(body);
    scroll->setObjectName(QStringLiteral("statisticsHeatmapScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The bar is hidden but keeps its range and value, which HeatmapScroll reads and moves.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(grid);
    // Must follow setWidget, which switches the widget's background filling on.
    grid->setAutoFillBackground(false);
    scroll->setFixedHeight(grid->height());
    // A grid 700 wide can be squeezed to 120 and grows to at most 700; one 80 wide stays at 80.
    // The maximum avoids empty space inside the scroller.
    scroll->setMinimumWidth(std::min(grid->width(), 120));
    scroll->setMaximumWidth(grid->width());
    labelsAndGrid->addWidget(scroll, 0, Qt::AlignTop);
    labelsAndGrid->addStretch(1);
    gridRow->addLayout(labelsAndGrid, 1);

    // Up to and including 62 days, the active-day count and total stand beside the grid; for
    // longer lists the grid gets the whole row.
    if (g.days.size() <= 62) {
        auto* summary = new QVBoxLayout;
        summary->setSpacing(5);
        ToneLabel* active = text(QString::number(g.activeDays), systemFont(24, QFont::DemiBold), Palette::ink, body);
        active->setObjectName(QStringLiteral("statisticsHeatmapActiveDays"));
        summary->addWidget(active);
        summary->addWidget(text(l10n(u"Active days"), systemFont(10), Palette::muted, body));
        ToneLabel* total = text(TimelineLogic::durationLabel(g.total), systemFont(11), StatisticsTheme::accentText, body);
        total->setObjectName(QStringLiteral("statisticsHeatmapTotal"));
        summary->addWidget(total);
        auto* holder = new QWidget(body);
        holder->setObjectName(QStringLiteral("statisticsHeatmapSummary"));
        holder->setMinimumWidth(90);
        summary->setContentsMargins(0, 0, 0, 0);
        // Installing the layout moves the labels, created with body as their parent, under holder.
        holder->setLayout(summary);
        gridRow->addWidget(holder, 0, Qt::AlignVCenter);
    }
    column->addLayout(gridRow);
    column->addStretch(1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(3);
    // Stays when bestWeekday returned nothing. Otherwise the weekday is first converted to Qt's
    // numbering, as dayName expects.
    QString bestText = l10n(u"No activity yet");
    if (best)
        bestText = l10n(u"Most active: ") + locale.dayName(Calendar::qtDayOfWeek(best->weekday), QLocale::ShortFormat) +
                   u" · " + TimelineLogic::durationLabel(best->averageMinutes) + l10n(u" avg");
    ToneLabel* bestLabel = text(bestText, systemFont(8), Palette::muted, body);
    bestLabel->setObjectName(QStringLiteral("statisticsHeatmapBest"));
    bestLabel->setElides(true);
    footer->addWidget(bestLabel, 1);
    footer->addSpacing(4);
    footer->addWidget(text(l10n(u"Less"), systemFont(8), Palette::muted, body));
    // Gives opacities of 0.2, 0.45, 0.7 and 0.95, from "Less" to "More".
    for (int level = 0; level < 4; ++level)
        footer->addWidget(new Swatch(level * 0.25 + 0.2, body));
    footer->addWidget(text(l10n(u"More"), systemFont(8), Palette::muted, body));
    column->addLayout(footer);
    card->content()->addWidget(body);
    return card;
}

} // namespace kavel
