// The charts of the statistics screen on the real view: one colour and name per allocation, the
// work chart's grouping, selection and exploring, the donut and its legend, the heatmap, the
// ranked tags and people, the overview's rows, what assistive technology reads of the painted
// marks, and the pictures of the overview in both looks.
#include "StatisticsPanelsFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/SkeletonDateFormat.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/AllocationDonut.h"
#include "statistics/view/HeatmapGrid.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsTexts.h"
#include "statistics/view/WorkChart.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "timeline/accessibility/PaintedPartAccessible.h"
#include "ui/controls/ToneLabel.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QWheelEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QToolTip>

#include <map>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// Whole days behind the clock's ten o'clock, so that every minute of them counts.
const QDate yesterday = today.addDays(-1);

// These helpers put a known log, configuration or period into the store and read the view back as
// text. A typical test fills the store, opens the view, edits the query, calls publish() and then
// finds widgets by object name. Edits to the store or the query are followed by publish() before
// the charts are read, and a test that publishes twice finds its chart, donut or grid again
// instead of reusing the earlier pointer. Days are turned into keys with the Berlin calendar
// throughout, so a date in a test and a date in the view mean the same day.
class StatisticsChartsTest : public StatisticsPanelsFixture {
protected:
    // A day of `minutes` logged from 08:00 under `title`, as block n.
    static TimeBlock logged(int n, std::int64_t minutes, const QString& title)
    {
        // Times are minutes from midnight, so 480 is 08:00 and logged(1, 30, …) runs from 480 to
        // 510. More than 960 minutes would pass midnight.
        TimeBlock b = block(n, 480, 480 + minutes);
        b.title = title;
        return b;
    }

    // The ids are the folded ones with their marker, "#kavel" and not "Kavel". The set replaces
    // the earlier one whole, so a test names each project it wants counted.
    void markProjects(std::set<QString> ids)
    {
        // Reads the current configuration and changes one field, so that the other settings
        // survive the write.
        StatisticsConfiguration configuration = storeStatistics(*store).statisticsConfiguration();
        configuration.projectTagIDs = std::move(ids);
        storeStatistics(*store).setStatisticsConfiguration(configuration);
    }

    // Both days belong to the period: from today.addDays(-61) to today is 62 days. This only edits
    // the query; the charts follow after the next publish().
    void period(QDate from, QDate to)
    {
        editQuery([&](StatisticsQuery& q) {
            q.period = StatisticsPeriod::custom;
            q.customStart = dayKey(from, berlin);
            q.customEnd = dayKey(to, berlin);
        });
    }

    QString labelText(QWidget* within, const QString& name) const
    {
        auto* label = within ? within->findChild<ToneLabel*>(name) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }

    // What assistive technology reads of a painted widget: each part's name and value.
    static std::map<QString, std::pair<QString, QString>> readOut(QWidget* widget)
    {
        std::map<QString, std::pair<QString, QString>> out;
        // A widget without an accessible interface yields an empty map, which the callers see as
        // missing parts.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface)
            return out;
        for (int i = 0; i < iface->childCount(); ++i) {
            // Painted parts have no QObject behind them; real child widgets do and are left out.
            // The map is keyed by identifier, so two parts sharing one would count once, and a
            // size check on the map counts distinct identifiers.
            QAccessibleInterface* child = iface->child(i);
            if (child && !child->object())
                out[child->text(identifierText)] = {child->text(QAccessible::Name), child->text(QAccessible::Value)};
        }
        return out;
    }
};

TEST_F(StatisticsChartsTest, OneIdHasOneColourAndOneNameEverywhere)
{
    // The view is opened before there is a log, so the first names have to come from the ids
    // alone. The two pseudo ids already have their translated names at this point.
    open();
    // Before any result a project's name is its id without the marker.
    EXPECT_EQ(view->allocationName(QStringLiteral("#client a")), QStringLiteral("client a"));
    EXPECT_EQ(view->allocationName(StatisticsAllocation::unassignedID), l10n(u"Unassigned"));
    EXPECT_EQ(view->allocationName(StatisticsAllocation::ambiguousID), l10n(u"Shared / ambiguous"));
    // Once a result exists the name takes the spelling used in the log, "Kavel", instead of the
    // folded id "#kavel".
    useSmallLog();
    ASSERT_TRUE(publish());
    EXPECT_EQ(view->allocationName(QStringLiteral("#kavel")), QStringLiteral("Kavel"));

    using C = StatisticsTheme::ChartColor;
    struct Row {
        const char* id;
        C colour;
    };
    // "#a": 35, then (35 × 31 + 97) mod 101 = 71, and 71 mod 5 = 1.
    const Row hashed[] = {
        {"#a", C{StatisticsTheme::blue}},
        {"$unassigned", C{Palette::muted, 0.7}},
        {"$ambiguous", C{StatisticsTheme::plum}},
    };
    for (const Row& row : hashed)
        EXPECT_EQ(view->color(QString::fromLatin1(row.id)), row.colour) << row.id;
    // A chosen colour wins over the hash, and going back to the default returns to it; the two
    // pseudo ids keep theirs whatever the styles say.
    const C before = view->color(QStringLiteral("#kavel"));
    // The style is stored under the name "Kavel" while the view is asked for "#kavel", so this
    // also checks that both lead to the same project.
    storeReferences(*store).setReferenceColor(ReferenceColorToken::clay,
                                              {ReferenceKind::project, QStringLiteral("Kavel")});
    EXPECT_EQ(view->color(QStringLiteral("#kavel")), C{StatisticsTheme::clay});
    storeReferences(*store).setReferenceColor(std::nullopt, {ReferenceKind::project, QStringLiteral("Kavel")});
    EXPECT_EQ(view->color(QStringLiteral("#kavel")), before);
    // If the default were clay already, the check after setting clay would pass even when the
    // choice had no effect.
    EXPECT_NE(before, C{StatisticsTheme::clay});
}

// The period counts both its ends. With today on 4 March 2026, 61 days back is 2 January and makes
// 62 days; 62 days back is 1 January and makes 31 + 28 + 4 = 63, the first length that forces
// weeks.
TEST_F(StatisticsChartsTest, SixtyThreeDaysForceWeeklyBarsFromMondayAndSixtyTwoDoNot)
{
    useSmallLog();
    open();
    struct Row {
        QDate from;
        bool weekly;
        bool enabled;
        QDate firstBar;
    };
    const Row rows[] = {
        {today.addDays(-61), false, true, today.addDays(-61)},
        // 63 days from Thursday 1 January: the first week bar stands on Monday 29 December.
        {today.addDays(-62), true, false, QDate(2025, 12, 29)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from.toString(Qt::ISODate).toStdString());
        period(row.from, today);
        ASSERT_TRUE(publish());
        auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->weekly(), row.weekly);
        // The whole switch is disabled, while its two buttons still show which grouping is in
        // force.
        EXPECT_EQ(find(QStringLiteral("statisticsGrouping"))->isEnabled(), row.enabled);
        EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsGroupWeek"))->isSelected(), row.weekly);
        EXPECT_EQ(find<StatisticsButton>(QStringLiteral("statisticsGroupDay"))->isSelected(), !row.weekly);
        ASSERT_FALSE(chart->bars().empty());
        // A bar's date is an instant, so it has to go through the Berlin calendar before it can be
        // compared with a plain date.
        EXPECT_EQ(Calendar(berlin).localDate(chart->bars().front().date), row.firstBar);
        // The user's choice is kept under the forced weekly bars.
        EXPECT_FALSE(view->weeklyBars());
    }
    // This relies on the order of the rows: the 63-day period of the last one is still in force,
    // so the click lands on a disabled switch.
    QTest::mouseClick(find(QStringLiteral("statisticsGroupWeek")), Qt::LeftButton);
    EXPECT_FALSE(view->weeklyBars()) << "the switch is disabled while weekly bars are forced";
}

TEST_F(StatisticsChartsTest, PointingSelectsTheNearestBarAndItsCalloutExploresItsDayOrWeek)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    ASSERT_NE(chart, nullptr);
    // The month has a bar for each of its 31 days, those after today too. Bar i is day i + 1, so
    // index 2 is 3 March and index 3 is today.
    ASSERT_EQ(chart->bars().size(), 31u);
    // Halfway between the bars of 3 and 4 March the earlier one wins.
    const WorkChartGeometry& g = chart->geometry();
    const double between = (g.bars[2].frame.center().x() + g.bars[3].frame.center().x()) / 2;
    // Mouse positions are whole points. Rounding down keeps the pointer at the midpoint or just
    // left of it; rounding up could cross over to the later bar.
    QTest::mouseMove(chart, QPoint(int(std::floor(between)), int(g.plot.center().y())));
    settle();
    ASSERT_TRUE(chart->selectedBar().has_value());
    EXPECT_EQ(*chart->selectedBar(), 2u);
    QTest::mouseMove(chart, g.bars[3].frame.center().toPoint());
    settle();
    EXPECT_EQ(chart->selectedBar(), std::optional<std::size_t>(3));
    ASSERT_TRUE(chart->callout()->isVisible());
    EXPECT_TRUE(chart->callout()->accessibleName().startsWith(
        StatisticsTexts::monthDay(dayKey(today, berlin), Calendar(berlin)) + u", " + TimelineLogic::durationLabel(90)));

    // A daily bar explores its own day; the filters stay.
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("Design"); });
    // The search is changed while bar 3 is selected, so the new result tests two things: that the
    // selection outlives it, and later that exploring leaves the search in place.
    ASSERT_TRUE(publish());
    chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    // A new result keeps the selection.
    ASSERT_EQ(chart->selectedBar(), std::optional<std::size_t>(3));
    // Clicking the callout turns the period into a custom one that starts and ends on the bar's
    // day, and moves on to the entries.
    QTest::mouseClick(chart->callout(), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().period, StatisticsPeriod::custom);
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customStart, dayKey(today, berlin));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customEnd, dayKey(today, berlin));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().search, QStringLiteral("Design"));
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);

    // A weekly bar, reached by keys, explores its Monday to Sunday.
    view->setTab(StatisticsView::timeTab);
    // Exploring left a custom period of one day, so the month has to be set again before there are
    // several weeks to choose from.
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::month; });
    view->setWeeklyBars(true);
    ASSERT_TRUE(publish());
    chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    ASSERT_NE(chart, nullptr);
    // The selection is cleared so that the Right key has a defined start: from no selection it
    // goes to bar 0.
    chart->select(std::nullopt);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_EQ(chart->selectedBar(), std::optional<std::size_t>(0));
    QTest::keyClick(chart, Qt::Key_Return);
    settle();
    // 1 March 2026 is a Sunday, so the first weekly bar of March began on Monday 23 February.
    // Exploring takes that whole week and does not cut it at the start of the month.
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customStart, dayKey(QDate(2026, 2, 23), berlin));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customEnd, dayKey(QDate(2026, 3, 1), berlin));
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
}

// What pointing showed stays where the pointer was: when the page scrolls under it, by its bar
// or its keys, the chart's callout and a day's tip go.
TEST_F(StatisticsChartsTest, ScrollingThePageTakesAwayWhatPointingShowed)
{
    useSmallLog();
    // The window is small so that the page is taller than its viewport; without a scroll range
    // setValue() would change nothing and no scrolling would be tested.
    open(AppSection::statistics, {920, 680});
    ASSERT_TRUE(publish());
    auto* page = find<QScrollArea>(QStringLiteral("statisticsScroll"))->verticalScrollBar();
    ASSERT_GT(page->maximum(), 100) << "the smallest window scrolls the page";
    auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    ASSERT_NE(chart, nullptr);
    QTest::mouseMove(chart, chart->geometry().bars[3].frame.center().toPoint());
    settle();
    ASSERT_TRUE(chart->callout()->isVisible());
    // Moving the scroll bar by value scrolls the page without any mouse event, so the callout has
    // to go because of the scrolling itself and not because the pointer left.
    page->setValue(60);
    settle();
    EXPECT_FALSE(chart->callout()->isVisible());
    EXPECT_FALSE(chart->selectedBar().has_value());

    // Chosen with the keys, the bar stays chosen.
    view->activateWindow();
    // Keyboard focus takes effect only in an active window, so the test waits for activation
    // before it sets the focus and sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Right);
    ASSERT_TRUE(chart->callout()->isVisible());
    page->setValue(0);
    settle();
    EXPECT_TRUE(chart->callout()->isVisible());

    auto* grid = find<HeatmapGrid>(QStringLiteral("statisticsHeatmapGrid"));
    ASSERT_NE(grid, nullptr);
    // Cell 2 is 3 March. The cell's position is shifted by (1, 1) to get a point on the grid, as
    // in the other tests that aim at a day.
    const QPoint third = grid->geometry().cell(2).center().toPoint() + QPoint(1, 1);
    // The help event is sent directly, so the test need not rest the pointer and wait for the
    // system's tip delay. It carries both positions: the local one picks the day, the global one
    // places the tip.
    QHelpEvent help(QEvent::ToolTip, third, grid->mapToGlobal(third));
    QCoreApplication::sendEvent(grid, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_EQ(QToolTip::text(), grid->help(2));
    page->setValue(40);
    // Qt hides a tip a moment after it is told to, so this waits for it to go. The 5000 ms are
    // only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// A bar's pixels are compared across looks and pixel ratios, then a point above the same bar with
// and without a selection. A picture kept from the wrong look, or one that still holds the
// selection rule, would show in one of the comparisons.
TEST_F(StatisticsChartsTest, TheKeptBarsFollowTheLookAndTheRuleComesAndGoesOverThem)
{
    useDemoLog();
    open(AppSection::statistics, {1280, 900});
    ASSERT_TRUE(publish());
    auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    ASSERT_NE(chart, nullptr);
    // The shortest bar with time: its lowest segment's middle, and the plot above it.
    const WorkChartGeometry& g = chart->geometry();
    // Days without time are skipped, since they have no segment to sample. The strict comparison
    // keeps the earlier of two equally short bars.
    std::optional<std::size_t> bar;
    for (std::size_t i = 0; i < chart->bars().size(); ++i)
        if (chart->bars()[i].minutes > 0 && (!bar || chart->bars()[i].minutes < chart->bars()[*bar].minutes))
            bar = i;
    ASSERT_TRUE(bar.has_value());
    // The later sample is taken 2 points below the top of the plot and must lie above the bar, so
    // the bar has to leave more than 4 points free there.
    ASSERT_GT(g.bars[*bar].frame.top(), g.plot.top() + 4);
    const QPoint inside = g.bars[*bar].segments.front().center().toPoint();
    // Each look paints the bar in its own colour, at either pixel ratio; back in the first look
    // the bar is as it was.
    std::map<std::pair<AppearanceLook, qreal>, QRgb> seen;
    for (qreal ratio : {1.0, 2.0}) {
        // Light comes twice on purpose: the second visit finds the first one's pixel in the map
        // and has to match it after dark was painted in between.
        for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark, AppearanceLook::light}) {
            SCOPED_TRACE(toText(look).toStdString() + " " + std::to_string(ratio));
            view->setPalette(Palette::qtPalette(look));
            settle();
            // Without the window's ground, which changes with the look on its own.
            QImage picture(chart->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            // The image has size × ratio pixels but is painted in points, so the chart draws the
            // same layout at both ratios and only the resolution differs.
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            chart->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            // Painting has to be finished before the image is read.
            painter.end();
            // QImage::pixel counts device pixels and ignores the image's ratio, so the point is
            // scaled by hand: (40, 100) in points is pixel (80, 200) at ratio 2.
            const QRgb pixel = picture.pixel(inside * ratio);
            // try_emplace stores the pixel only on the first visit to a look and ratio. On a later
            // visit the stored pixel stays, and the next line compares the new one with it.
            const auto [kept, first] = seen.try_emplace({look, ratio}, pixel);
            EXPECT_EQ(kept->second, pixel);
        }
    }
    EXPECT_NE(seen.at({AppearanceLook::light, 1.0}), seen.at({AppearanceLook::dark, 1.0}));
    EXPECT_NE(seen.at({AppearanceLook::light, 2.0}), seen.at({AppearanceLook::dark, 2.0}));
    // This point is over the bar's middle but above its top, so only the selection rule should
    // change it. It is read before, during and after the selection, and the last reading has to
    // equal the first.
    const QPoint above(int(std::round(g.bars[*bar].frame.center().x())), int(g.plot.top()) + 2);
    const QRgb plain = render(*chart, 1).pixel(above);
    chart->select(*bar);
    EXPECT_NE(render(*chart, 1).pixel(above), plain);
    chart->select(std::nullopt);
    EXPECT_EQ(render(*chart, 1).pixel(above), plain);
}

TEST_F(StatisticsChartsTest, TheLegendShowsFourAllocationsAndTheRestAndOpensOne)
{
    // Six projects of 60, 50 ... 10 minutes today.
    std::vector<TimeBlock> blocks;
    // The titles use "P0" while the configuration needs the folded "#p0", so both forms are built
    // side by side in the loop.
    std::set<QString> projects;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("P%1").arg(i);
        // Block i starts at 480 + 60i and lasts 60 − 10i minutes: block 1 runs from 540 to 590,
        // block 5 from 780 to 790. Each ends by the time the next begins, so no time overlaps.
        TimeBlock b = block(i + 1, 480 + i * 60, 480 + i * 60 + 60 - i * 10);
        b.title = QStringLiteral("Work #[%1]").arg(name);
        blocks.push_back(b);
        projects.insert(QStringLiteral("#p%1").arg(i));
    }
    store->setDays({{dayKey(yesterday, berlin), blocks}});
    markProjects(projects);
    // Comparison is switched on because the legend's entry for the previous period is looked for
    // below.
    editQuery([](StatisticsQuery& q) { q.compare = true; });
    open(AppSection::projects);
    ASSERT_TRUE(publish());
    QWidget* legend = find(QStringLiteral("statisticsWorkLegend"));
    ASSERT_NE(legend, nullptr);
    std::vector<QString> shown;
    for (QAbstractButton* b : legend->findChildren<QAbstractButton*>())
        shown.push_back(b->objectName());
    // The buttons are compared in the order they are found, so this checks the ranking by time as
    // well as the limit of four. P4 and P5 are left over and make up the "+2".
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("statisticsLegend-#p0"), QStringLiteral("statisticsLegend-#p1"),
                                           QStringLiteral("statisticsLegend-#p2"), QStringLiteral("statisticsLegend-#p3")}));
    EXPECT_EQ(labelText(legend, QStringLiteral("statisticsLegendMore")), l10n(u"+%@", {QStringLiteral("2")}));
    EXPECT_NE(legend->findChild<QWidget*>(QStringLiteral("statisticsLegendPrevious")), nullptr);

    // The view was opened in the projects section. Opening an allocation has to set the filter, go
    // to the entries and switch to the statistics section as well.
    QTest::mouseClick(find(QStringLiteral("statisticsLegend-#p1")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().allocationID, std::optional<QString>(QStringLiteral("#p1")));
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
}

TEST_F(StatisticsChartsTest, AnEmptyPeriodDrawsEmptyAxesAndSaysSo)
{
    useSmallLog();
    open();
    period(today.addDays(-10), today.addDays(-9));
    ASSERT_TRUE(publish());
    auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(showing(QStringLiteral("statisticsWorkEmpty")));
    // Without time there is no maximum to scale by, so the axis falls back to 0 to 1 hour.
    EXPECT_EQ(chart->geometry().y.values, (std::vector<double>{0, 1}));
    // A single minute still shows as a bar on the 0–1 h axis.
    store->setDays({{dayKey(today.addDays(-9), berlin), {logged(1, 1, QStringLiteral("Short"))}}});
    ASSERT_TRUE(publish());
    chart = find<WorkChart>(QStringLiteral("statisticsWorkChart"));
    EXPECT_FALSE(showing(QStringLiteral("statisticsWorkEmpty")));
    // The period has two days, so there are two bars even though only the second day, index 1, has
    // time. Its one minute is a sixtieth of the axis.
    ASSERT_EQ(chart->geometry().bars.size(), 2u);
    EXPECT_GE(chart->geometry().bars[1].frame.height(), 1.0);
    const QRectF bar = chart->geometry().bars[1].frame;
    const QImage image = chart->grab().toImage();
    const int x = int(bar.center().x());
    // Compares a pixel half a point above the bar's foot with one 12 points above it, where the
    // card should show. Equal colours would mean that the bar has a height but was not painted.
    EXPECT_NE(image.pixel(x, int(bar.bottom() - 0.5)), image.pixel(x, int(bar.bottom() - 12)))
        << "the bar's foot is drawn over the card";
}

TEST_F(StatisticsChartsTest, TheDonutAndItsLegendOpenAnAllocationAndTheHintFollowsTheSetup)
{
    // 30 minutes of #alpha and 10 of #beta: the ring's first three quarters are alpha.
    store->setDays({{dayKey(yesterday, berlin),
                     {logged(1, 30, QStringLiteral("A #[Alpha]")), [] {
                          TimeBlock b = block(2, 600, 610);
                          b.title = QStringLiteral("B #[Beta]");
                          return b;
                      }()}}});
    open();
    ASSERT_TRUE(publish());
    // No project tags are marked yet, so the card offers to choose them. Both the button and the
    // hint have to go once they are marked.
    EXPECT_TRUE(showing(QStringLiteral("statisticsChooseProjectTags")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsProjectHint")));
    QTest::mouseClick(find(QStringLiteral("statisticsChooseProjectTags")), Qt::LeftButton);
    EXPECT_EQ(view->tagSetup(), std::optional<StatisticsTagSetup>(StatisticsTagSetup::projects));
    // The click opened the tag setup as a dialog; it is closed here so that the clicks that follow
    // reach the view.
    for (QDialog* d : view->window()->findChildren<QDialog*>())
        d->reject();
    settle();

    markProjects({QStringLiteral("#alpha"), QStringLiteral("#beta")});
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsChooseProjectTags")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsProjectHint")), nullptr);
    auto* legendBar = find(QStringLiteral("statisticsAllocation-#beta"))->findChild<ReferenceBar*>();
    ASSERT_NE(legendBar, nullptr);
    // Bars are measured against the largest allocation and not the total: 10 of alpha's 30 minutes
    // is a third, where 10 of all 40 would be a quarter.
    EXPECT_DOUBLE_EQ(legendBar->fraction(), 1.0 / 3);

    // Clockwise from the top: a point at two o'clock is alpha, one at ten o'clock beta.
    auto* donut = find<AllocationDonut>(QStringLiteral("statisticsDonut"));
    ASSERT_NE(donut, nullptr);
    // The radius halfway between the inner and outer edge keeps the click well inside the ring.
    const double r = (donut->innerRadius() + donut->outerRadius()) / 2;
    const QPointF c = donut->centre();
    // The offset is 0.7 r to the left and 0.7 r up, about 0.99 r from the centre, at 315°
    // clockwise from the top. Alpha's 30 of 40 minutes end at 270°, so the click falls in beta's
    // last quarter.
    QTest::mouseClick(donut, Qt::LeftButton, {}, (c + QPointF(-r * 0.7, -r * 0.7)).toPoint());
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().allocationID, std::optional<QString>(QStringLiteral("#beta")));
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
    // The hole is no sector.
    view->setTab(StatisticsView::overviewTab);
    // The beta filter is removed first. Otherwise the check after clicking the hole could not tell
    // a click that did nothing from one that set a filter again.
    editQuery([](StatisticsQuery& q) { q.allocationID.reset(); });
    ASSERT_TRUE(publish());
    donut = find<AllocationDonut>(QStringLiteral("statisticsDonut"));
    QTest::mouseClick(donut, Qt::LeftButton, {}, donut->centre().toPoint());
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().allocationID, std::nullopt);
    QTest::mouseClick(find(QStringLiteral("statisticsAllocation-#alpha")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().allocationID, std::optional<QString>(QStringLiteral("#alpha")));

    // Project tags but no project time: the caption, and the total still in the hole.
    view->setTab(StatisticsView::overviewTab);
    editQuery([](StatisticsQuery& q) { q.allocationID.reset(); });
    // These two days lie before yesterday, the only day with entries, so the projects are marked
    // but none has time and the hint changes its wording.
    period(today.addDays(-3), today.addDays(-2));
    ASSERT_TRUE(publish());
    EXPECT_EQ(find<QLabel>(QStringLiteral("statisticsProjectHint"))->text(), l10n(u"No confirmed project time in this period."));
    EXPECT_EQ(find(QStringLiteral("statisticsAllocation-#alpha")), nullptr);
}

// A chip at its own size shows its whole text; only a narrower one elides it.
TEST(StatisticsMarks, AChipAtItsOwnSizeShowsItsWholeText)
{
    for (const char* name : {"#Alpha", "#Beta", "#Gamma", "#Website", "#Kunde Nord", "#Intern", "@Mira", "@Maren Holt",
                             "#Relaunch 2026", "#ę", "#Zażółć"}) {
        const QString text = QString::fromUtf8(name);
        // toSize() rounds to the nearest whole number and may lose up to half a point; the extra
        // point makes up for it. A chip 50.4 wide becomes 50 + 1 = 51, which still holds the text.
        EXPECT_EQ(StatisticsMarks::chipText(text, QSizeF(StatisticsMarks::chipSize(text)).toSize().width() + 1), text)
            << name;
    }
    const QString longName = QStringLiteral("#A project with a rather long name");
    const QString cut = StatisticsMarks::chipText(longName, 60);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    // The shortened text is measured as a chip again, because the limit of 60 applies to the whole
    // chip and not to the letters alone.
    EXPECT_LE(StatisticsMarks::chipSize(cut).width(), 60);
}

// The legend's names take the room they need, in every language, before the bars do.
TEST_F(StatisticsChartsTest, LegendNamesShowWholeInEveryLanguage)
{
    // Two projects in one title share their time; a third entry is unassigned.
    store->setDays({{dayKey(yesterday, berlin),
                     {logged(1, 30, QStringLiteral("Review #[Alpha] #[Beta]")), [] {
                          // These 40 minutes carry no project and count as unassigned; the 30
                          // minutes with two projects count as shared. So both translated pseudo
                          // names appear in the legend.
                          TimeBlock b = block(2, 600, 640);
                          b.title = QStringLiteral("Mail");
                          return b;
                      }()}}});
    markProjects({QStringLiteral("#alpha"), QStringLiteral("#beta")});
    for (const AppLanguage language : {AppLanguage::pl, AppLanguage::fr, AppLanguage::de, AppLanguage::en}) {
        SCOPED_TRACE(toText(language).toStdString());
        // The language is set before open(), so the view is built with its texts, and it lasts
        // until the end of this pass of the loop.
        const ScopedLanguage scoped(language);
        open(AppSection::statistics, {1100, 900});
        ASSERT_TRUE(publish());
        for (const QString& id : {StatisticsAllocation::ambiguousID, StatisticsAllocation::unassignedID}) {
            QWidget* row = find(QStringLiteral("statisticsAllocation-") + id);
            ASSERT_NE(row, nullptr) << id.toStdString();
            auto* name = row->findChild<ToneLabel*>();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), view->allocationName(id));
            EXPECT_TRUE(name->showsWholeText()) << name->shownText().toStdString();
            // Showing the whole text is not enough: the label must not get there by drawing it in
            // a smaller font than its own.
            EXPECT_EQ(name->shownFont().pointSizeF(), name->textFont().pointSizeF());
        }
        QWidget* card = find(QStringLiteral("statisticsProjectChart"));
        ASSERT_NE(card, nullptr);
        const QString file = QStringLiteral("statistics-project-legend-") + toText(language) + QStringLiteral(".png");
        EXPECT_TRUE(render(*card, 2).save(pictures().filePath(file)));
    }
}

TEST_F(StatisticsChartsTest, AYearOfDaysScrollsSidewaysByWheelAndKeepsTheFocusedDayInView)
{
    useSmallLog();
    editQuery([](StatisticsQuery& q) { q.period = StatisticsPeriod::year; });
    open();
    ASSERT_TRUE(publish());
    auto* grid = find<HeatmapGrid>(QStringLiteral("statisticsHeatmapGrid"));
    auto* scroll = find<QScrollArea>(QStringLiteral("statisticsHeatmapScroll"));
    auto* page = find<QScrollArea>(QStringLiteral("statisticsScroll"));
    ASSERT_TRUE(grid && scroll && page);
    QWidget* viewport = scroll->viewport();
    // The grid must be wider than its viewport, or there would be no sideways range and each turn
    // would go to the page.
    ASSERT_GT(grid->width(), viewport->width());
    QScrollBar* weeks = scroll->horizontalScrollBar();
    // Whether the grid took the turn; one it leaves goes on to the page (a wheel event sent
    // here, not by the system, goes no further).
    const auto turn = [&](int notches) {
        // Sends one wheel turn to the middle of the viewport. The angle is vertical, 120 per
        // notch, as an ordinary mouse reports it: turn(-1) is −120, a turn towards you. The result
        // tells whether the event was accepted.
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        settle();
        return wheel.isAccepted();
    };
    // Turning towards you moves on to later weeks, away from you back again.
    EXPECT_EQ(weeks->value(), 0);
    EXPECT_TRUE(turn(-1));
    EXPECT_GT(weeks->value(), 0);
    // A turn the grid takes must not move the page as well.
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(turn(1));
    EXPECT_EQ(weeks->value(), 0);
    // Before the first week and past the last the turn is the page's.
    EXPECT_FALSE(turn(1));
    // The number of turns is capped, so a grid that stops moving ends the loop and fails the next
    // check instead of hanging the test.
    for (int i = 0; i < 100 && weeks->value() < weeks->maximum(); ++i)
        turn(-1);
    ASSERT_EQ(weeks->value(), weeks->maximum());
    EXPECT_FALSE(turn(-1));

    // The keys move the focus a week at a time and the grid follows it, either way.
    weeks->setValue(0);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    grid->setFocus(Qt::TabFocusReason);
    const auto focusedInView = [&] {
        // The cell is widened to whole points before it is mapped into the viewport, so a day that
        // is cut off even partly counts as out of view.
        const QRectF cell = grid->geometry().cell(*grid->focusedDay()).translated(1, 1);
        const QRect shown(grid->mapTo(viewport, cell.toAlignedRect().topLeft()), cell.toAlignedRect().size());
        return viewport->rect().contains(shown);
    };
    // The view is checked after each step and not only at the end, since a grid that follows late
    // would still arrive at the right place.
    for (int i = 0; i < 50; ++i) {
        QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_TRUE(focusedInView()) << "after " << i + 1 << " steps right";
    }
    // One step is a week, so 50 steps cover 350 days; from the first day that leads to index 350.
    EXPECT_GE(*grid->focusedDay(), 350u);
    EXPECT_GT(weeks->value(), 0);
    for (int i = 0; i < 50; ++i) {
        QTest::keyClick(grid, Qt::Key_Left);
        ASSERT_TRUE(focusedInView()) << "after " << i + 1 << " steps left";
    }
    // After 50 steps back the focus is in the first week again, and the grid has to have scrolled
    // all the way with it.
    EXPECT_EQ(weeks->value(), 0);
}

TEST_F(StatisticsChartsTest, AHeatmapDayOpensItsEntriesInOneQueryChange)
{
    useSmallLog();
    open();
    ASSERT_TRUE(publish());
    auto* grid = find<HeatmapGrid>(QStringLiteral("statisticsHeatmapGrid"));
    ASSERT_NE(grid, nullptr);
    // March 2026 starts on a Sunday: six empty cells, then the 1st at the foot of the column.
    EXPECT_EQ(grid->geometry().lead, 6);
    EXPECT_EQ(labelText(find(QStringLiteral("statisticsHeatmap")), QStringLiteral("statisticsHeatmapActiveDays")),
              QStringLiteral("1"));
    // 4 March is a Wednesday, day 3 in QLocale. The average is 90 minutes although March has three
    // more Wednesdays, so the empty ones do not lower it.
    EXPECT_EQ(labelText(find(QStringLiteral("statisticsHeatmap")), QStringLiteral("statisticsHeatmapBest")),
              l10n(u"Most active: ") + QLocale(QStringLiteral("en")).dayName(3, QLocale::ShortFormat) + u" · " +
                  TimelineLogic::durationLabel(90) + l10n(u" avg"));
    const QPoint third = grid->geometry().cell(2).center().toPoint() + QPoint(1, 1);
    // A day without entries still gets its tip, with a duration of zero.
    EXPECT_EQ(grid->help(2), SkeletonDateFormat::format(dayKey(QDate(2026, 3, 3), berlin), u"yMMMMEEEEd", u"en", berlin) +
                                 u" · " + TimelineLogic::durationLabel(0));
    // Counts only changes of the statistics query. Setting the period, the start and the end one
    // after another would raise the count above one and let a half-changed query reach the
    // listeners.
    int changes = 0;
    QObject::connect(store.get(), &WorklogStore::changed, view.get(), [&](WorklogStoreProperty p) {
        changes += p == WorklogStoreProperty::statisticsQuery ? 1 : 0;
    });
    QTest::mouseClick(grid, Qt::LeftButton, {}, third);
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().period, StatisticsPeriod::custom);
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customStart, dayKey(QDate(2026, 3, 3), berlin));
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().customEnd, dayKey(QDate(2026, 3, 3), berlin));
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
}

TEST_F(StatisticsChartsTest, TheHeatmapShowsOneYearAtATimeAndNoSummaryPastSixtyTwoDays)
{
    WorklogDays days;
    days[dayKey(QDate(2025, 12, 30), berlin)] = {logged(1, 100, QStringLiteral("Late"))};
    days[dayKey(QDate(2026, 1, 5), berlin)] = {logged(2, 50, QStringLiteral("Early"))};
    store->setDays(days);
    open();
    // The period is nine days over a year's end: 29 to 31 December are three days of 2025, 1 to 6
    // January six days of 2026. The later year is shown first.
    period(QDate(2025, 12, 29), QDate(2026, 1, 6));
    ASSERT_TRUE(publish());
    auto* picker = find<QComboBox>(QStringLiteral("statisticsHeatmapYear"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker)->text(QAccessible::Name), l10n(u"Year"));
    EXPECT_EQ(find<HeatmapGrid>(QStringLiteral("statisticsHeatmapGrid"))->geometry().days.size(), 6u);
    // Emits the signal that a user's choice sends; setting the current index from code would not
    // emit it. Entry 0 is 2025.
    picker->activated(0);
    settle();
    EXPECT_EQ(view->heatmapYear(), std::optional<int>(2025));
    auto* grid = find<HeatmapGrid>(QStringLiteral("statisticsHeatmapGrid"));
    EXPECT_EQ(grid->geometry().days.size(), 3u);
    // The maximum and the total come from the shown year alone: the 100 minutes of 30 December,
    // without the 50 of January.
    EXPECT_EQ(grid->geometry().maximum, 100);
    EXPECT_EQ(labelText(find(QStringLiteral("statisticsHeatmap")), QStringLiteral("statisticsHeatmapTotal")),
              TimelineLogic::durationLabel(100));

    // 63 days of one year: no picker, and no summary beside the grid.
    period(QDate(2026, 1, 1), QDate(2026, 3, 4));
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsHeatmapYear")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsHeatmapSummary")), nullptr);
    // Starting a day later makes it 62 days, and the summary is back.
    period(QDate(2026, 1, 2), QDate(2026, 3, 4));
    ASSERT_TRUE(publish());
    EXPECT_NE(find(QStringLiteral("statisticsHeatmapSummary")), nullptr);
}

TEST_F(StatisticsChartsTest, RankedRowsListTheFirstTotalsAndFilterByTheirFoldedId)
{
    // Seven tags of 70 ... 10 minutes and one person.
    std::vector<TimeBlock> blocks;
    for (int i = 0; i < 7; ++i) {
        // Tag i gets 70 − 10i minutes from 480 + 80i, so tag 0 runs from 480 to 550 and tag 6 from
        // 960 to 970. The blocks do not overlap.
        TimeBlock b = block(i + 1, 480 + i * 80, 480 + i * 80 + 70 - i * 10);
        // The name has a capital and two spaces, while the rows below are named "#tag 0": folding
        // lowers the case and joins the spaces.
        b.title = QStringLiteral("Work #[Tag  %1]").arg(i);
        blocks.push_back(b);
    }
    blocks[0].title += QStringLiteral(" @[Ada Lovelace]");
    store->setDays({{dayKey(yesterday, berlin), blocks}});
    open();
    ASSERT_TRUE(publish());
    QWidget* tags = find(QStringLiteral("statisticsTopTags"));
    ASSERT_NE(tags, nullptr);
    std::vector<QString> rows;
    for (QAbstractButton* b : tags->findChildren<QAbstractButton*>())
        rows.push_back(b->objectName());
    // Five of the seven tags are listed, largest first; tags 5 and 6 with 20 and 10 minutes are
    // left out.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front(), QStringLiteral("statisticsRanked-#tag 0"));
    EXPECT_EQ(rows.back(), QStringLiteral("statisticsRanked-#tag 4"));
    // The first bar is full, the one of 50 of 70 minutes five sevenths.
    EXPECT_DOUBLE_EQ(tags->findChild<QWidget*>(QStringLiteral("statisticsRanked-#tag 0"))->findChild<ReferenceBar*>()->fraction(), 1.0);
    // Tag 2 has 70 − 20 = 50 minutes. The bar is measured against the first row's 70, not against
    // the sum.
    EXPECT_DOUBLE_EQ(tags->findChild<QWidget*>(QStringLiteral("statisticsRanked-#tag 2"))->findChild<ReferenceBar*>()->fraction(),
                     50.0 / 70);
    QWidget* people = find(QStringLiteral("statisticsTopPeople"));
    EXPECT_NE(people->findChild<QWidget*>(QStringLiteral("statisticsRanked-@ada lovelace")), nullptr);
    EXPECT_EQ(people->findChild<ToneLabel*>(QStringLiteral("statisticsRankedEmpty")), nullptr);

    // A person row replaces only the person ids; a tag row then only the tag ids.
    editQuery([](StatisticsQuery& q) { q.search = QStringLiteral("Work"); });
    ASSERT_TRUE(publish());
    QTest::mouseClick(find(QStringLiteral("statisticsRanked-@ada lovelace")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().personIDs, std::set<QString>{QStringLiteral("@ada lovelace")});
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().search, QStringLiteral("Work"));
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::people);

    // The click on the person moved to the people section, so the test goes back to the overview
    // to reach the tag rows. The person filter is still set; tag 0's block also names Ada, so its
    // row has time under it.
    storeSections(*store).navigateApp(AppSection::statistics);
    view->setTab(StatisticsView::overviewTab);
    ASSERT_TRUE(publish());
    QTest::mouseClick(find(QStringLiteral("statisticsRanked-#tag 0")), Qt::LeftButton);
    settle();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().tagIDs, std::set<QString>{QStringLiteral("#tag 0")});
    EXPECT_EQ(storeStatistics(*store).statisticsQuery().personIDs, std::set<QString>{QStringLiteral("@ada lovelace")});
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::tags);
}

TEST(StatisticsMarks, InitialsTakeTheFirstCharacterOfTwoWords)
{
    // Only the first two words count and their case is kept. Leading and repeated spaces make no
    // empty words, and a name of spaces alone gives an empty text.
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"Design Review Board", u"DR"}, {u"design", u"d"}, {u"   ", u""}, {u"  ada   lovelace ", u"al"},
        // A letter with its combining mark is one character.
        {u"E\u0301mile Zola", u"E\u0301Z"},
    };
    for (const auto& [name, initials] : rows)
        EXPECT_EQ(StatisticsMarks::initials(QString::fromUtf16(name)), QString::fromUtf16(initials));
}

TEST_F(StatisticsChartsTest, TheOverviewTakesTwoRowsFrom1050PointsOn)
{
    useSmallLog();
    // The overview gets the screen's width less 28 points.
    struct Row {
        int screen;
        bool twoRows;
        int projectWidth;
    };
    // 1078 − 28 = 1050 is the first width with two rows; 1077 leaves 1049 and stays below it. Both
    // project widths are 0.31 of the overview: 325.5 rounds to 326 at 1050, and 1200 gives 372.
    // The −1 is not read, since the width is checked only with two rows.
    const Row rows[] = {{1078, true, 326}, {1077, false, -1}, {1228, true, 372}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        open(AppSection::statistics, {row.screen, 900});
        ASSERT_TRUE(publish());
        QWidget* overview = find(QStringLiteral("statisticsOverview"));
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->property("twoRows").toBool(), row.twoRows);
        QWidget* project = find(QStringLiteral("statisticsProjectChart"));
        QWidget* heatmap = find(QStringLiteral("statisticsHeatmap"));
        if (row.twoRows) {
            EXPECT_EQ(project->width(), row.projectWidth);
            // With two rows the heatmap stands in the second one, level with the ranked tags. In
            // the narrower layout it shares a row with the projects, below the work chart.
            EXPECT_EQ(heatmap->y(), find(QStringLiteral("statisticsTopTags"))->y());
        } else {
            EXPECT_EQ(project->y(), heatmap->y());
            EXPECT_GT(project->y(), find(QStringLiteral("statisticsWorkCard"))->y());
        }
    }
}

TEST_F(StatisticsChartsTest, PaintedMarksReadOutTheirNamesAndValues)
{
    useSmallLog();
    markProjects({QStringLiteral("#kavel")});
    open();
    ASSERT_TRUE(publish());
    const QString date = StatisticsTexts::abbreviatedDate(dayKey(today, berlin), Calendar(berlin));
    const auto bars = readOut(find(QStringLiteral("statisticsWorkChart")));
    // The part's name holds the bar's index and the allocation, so bar 3 is 4 March. Presence is
    // asserted first because at() throws on a missing key.
    ASSERT_TRUE(bars.count(QStringLiteral("statisticsWorkBar-3-#kavel")));
    EXPECT_EQ(bars.at(QStringLiteral("statisticsWorkBar-3-#kavel")),
              std::make_pair(QString(date + u", Kavel"), TimelineLogic::durationLabel(90)));
    // The stand-up after ten o'clock is not counted yet: no unassigned segment.
    EXPECT_EQ(bars.count(QStringLiteral("statisticsWorkBar-3-$unassigned")), 0u);
    const auto sectors = readOut(find(QStringLiteral("statisticsDonut")));
    EXPECT_EQ(sectors.at(QStringLiteral("statisticsSector-#kavel")),
              std::make_pair(QStringLiteral("Kavel"), TimelineLogic::durationLabel(90)));
    const auto days = readOut(find(QStringLiteral("statisticsHeatmapGrid")));
    // Each day of March is read out, those without time too.
    EXPECT_EQ(days.size(), 31u);
    EXPECT_EQ(days.at(QStringLiteral("statisticsHeatmapDay-2026-03-04")),
              std::make_pair(date, TimelineLogic::durationLabel(90)));
}

TEST_F(StatisticsChartsTest, PicturesOfTheChartsInBothLooks)
{
    // The scene's steps are stored and run later, because they act on the view and the store,
    // which are made anew for each picture size.
    struct Scene {
        const char* name;
        AppSection section;
        std::function<void()> prepare;
    };
    const Scene scenes[] = {
        {"overview-demo", AppSection::statistics,
         [&] {
             useDemoLog();
             markProjects({QStringLiteral("#kavel"), QStringLiteral("#website")});
         }},
        {"overview-quarter-weekly", AppSection::statistics,
         [&] {
             useDemoLog();
             // 1 December to 4 March is 94 days, past the 62 that can still be shown by day, so
             // the bars are weekly without setting it.
             period(QDate(2025, 12, 1), today);
         }},
        {"overview-empty", AppSection::statistics, [] {}},
        {"entries-tab", AppSection::statistics,
         [&] {
             useDemoLog();
             view->setTab(StatisticsView::entriesTab);
             view->setNotes(true);
             view->setNetColumn(true);
         }},
        {"time-tab", AppSection::statistics,
         [&] {
             useDemoLog();
             view->setTab(StatisticsView::timeTab);
         }},
        {"tags-section", AppSection::tags, [&] { useDemoLog(); }},
    };
    for (const Scene& scene : scenes) {
        for (int width : {1280, 1000}) {
            SCOPED_TRACE(std::string(scene.name) + " " + std::to_string(width));
            // The old view goes before its store is replaced, so it is not left with a store that
            // is gone. The fresh store keeps one scene's log, filters and projects out of the
            // next.
            view.reset();
            store = fixture.make();
            open(scene.section, {width, 900});
            // Runs after open(), since some scenes call the view directly, and before publish(),
            // so that the result includes what they set.
            scene.prepare();
            ASSERT_TRUE(publish());
            // The selected bar's callout shows in the pictures too.
            if (auto* chart = find<WorkChart>(QStringLiteral("statisticsWorkChart")); chart && !chart->bars().empty())
                chart->select(chart->bars().size() / 2);
            QWidget* page = find(QStringLiteral("statisticsPage"));
            for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
                view->setPalette(Palette::qtPalette(look));
                settle();
                for (qreal ratio : {1.0, 2.0}) {
                    // Gives names such as statistics-charts-time-tab-1280-light-2x.png. Scene,
                    // width, look and ratio are all part of the name, so none of the 6 × 2 × 2 × 2
                    // = 48 pictures overwrites another.
                    const QString name = QStringLiteral("statistics-charts-%1-%2-%3-%4x.png")
                                             .arg(QString::fromLatin1(scene.name))
                                             .arg(width)
                                             .arg(toText(look))
                                             .arg(int(ratio));
                    ASSERT_TRUE(render(*page, ratio).save(pictures().filePath(name))) << name.toStdString();
                }
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
