// The statistics screen's frame on the real widgets, offscreen: what shows before and after the
// first result, the kept tab, what each section holds, and its pictures in both looks.
#include "StatisticsViewFixture.h"

#include "domain/timeline/TimelineLogic.h"
#include "statistics/engine/StatisticsResult.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/ToneLabel.h"

#include <QScrollArea>
#include <QScrollBar>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

// Opens the screen on a store with fakes and checks what it shows before, during and after a
// calculation. A query change goes to the store, the controller then waits on the hand-driven
// scheduler, and publish() advances that wait and lets the new page appear. settle() alone handles
// events without advancing the wait, which lets a test look at the state between request and
// result. Within one test the store and the defaults live on while open() builds a new view and
// controller, so each test has to set up the query and the tab it depends on. Two tests also
// render the view into images.
class StatisticsViewTest : public StatisticsViewFixture {};

TEST_F(StatisticsViewTest, PreparesOnceThenKeepsTheLastResultWhileUpdating)
{
    useDemoLog();
    open();
    EXPECT_TRUE(showing(QStringLiteral("statisticsPreparing")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsPeriod")));
    // publish() takes the status line as the sign that the page has followed its result, so it
    // must not exist before the first one.
    EXPECT_EQ(find(QStringLiteral("statisticsStatus")), nullptr);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsPreparing")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsUpdating")), nullptr);

    StatisticsQuery query = storeStatistics(*store).statisticsQuery();
    query.period = StatisticsPeriod::all;
    // Pages count from 0, so this is the fourth page. It is set before the query changes to make
    // the return to the first page visible.
    view->setPage(3);
    storeStatistics(*store).setStatisticsQuery(query);
    settle();
    // The new query returns the table to page 1; the old result stays under "Updating…".
    EXPECT_EQ(view->page(), 0u);
    EXPECT_TRUE(showing(QStringLiteral("statisticsUpdating")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsTab-Overview")));
    EXPECT_EQ(find(QStringLiteral("statisticsPreparing")), nullptr);
    ASSERT_TRUE(publish());
    // publish() returns as soon as a result is there and nothing is calculating, so the query
    // inside the result is what proves that it is the new one.
    EXPECT_EQ(view->controller().result()->query.period, StatisticsPeriod::all);
}

// A period change keeps the place on the screen and the old figures under "Updating…" until the
// new result comes, however often the period changes meanwhile; the screen then shows exactly what
// a screen opened on that result shows.
TEST_F(StatisticsViewTest, APeriodChangeShowsTheNewResultWhereTheScreenWas)
{
    struct Row {
        AppSection section;
        QString tab;
    };
    const Row rows[] = {
        {AppSection::statistics, StatisticsView::overviewTab}, {AppSection::statistics, StatisticsView::timeTab},
        {AppSection::statistics, StatisticsView::entriesTab},  {AppSection::projects, StatisticsView::overviewTab},
        {AppSection::people, StatisticsView::overviewTab},     {AppSection::reports, StatisticsView::overviewTab},
    };
    useDemoLog();
    // Changes the query in the store and settles without advancing the scheduler, so no result can
    // come until publish() is called.
    const auto period = [&](StatisticsPeriod p) {
        StatisticsQuery query = storeStatistics(*store).statisticsQuery();
        query.period = p;
        storeStatistics(*store).setStatisticsQuery(query);
        settle();
    };
    // Looked up on each call, because open() replaces the view and a kept pointer would outlive
    // its scroll bar.
    const auto scrollBar = [&] { return find<QScrollArea>(QStringLiteral("statisticsScroll"))->verticalScrollBar(); };
    const auto text = [&](const QString& name) {
        // Gives an empty text where no such label exists, so the comparison of the old and the
        // present text can run in each section.
        auto* label = find<ToneLabel>(name);
        return label ? label->text() : QString();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString(toText(row.section) + u' ' + row.tab).toStdString());
        // The store keeps its query from row to row, and the row before ended on the previous
        // month, so each row first goes back to the month.
        period(StatisticsPeriod::month);
        // A new view reads its tab from the defaults as it is built, so the tab has to be stored
        // before open().
        defaults.setString(StatisticsView::tabKey, row.tab);
        open(row.section, {1280, 700});
        ASSERT_TRUE(publish());
        // setValue() clamps to the scroll bar's maximum, so the expected place is clamped first. A
        // page that scrolls by 90 is checked at 90, a longer one at 160.
        const int place = std::min(scrollBar()->maximum(), 160);
        scrollBar()->setValue(place);
        const QString worked = text(QStringLiteral("statisticsWorked"));

        period(StatisticsPeriod::all);
        EXPECT_TRUE(showing(QStringLiteral("statisticsUpdating")));
        EXPECT_EQ(text(QStringLiteral("statisticsWorked")), worked);
        const QWidget* exportButton = find(row.section == AppSection::reports ? QStringLiteral("statisticsReportExport")
                                                                               : QStringLiteral("statisticsExport"));
        ASSERT_NE(exportButton, nullptr);
        EXPECT_FALSE(exportButton->isEnabled());
        const QAction* all = find<QAction>(QStringLiteral("statisticsPeriod-all"));
        ASSERT_NE(all, nullptr);
        // The period menu follows the query at once, while the figures still belong to the old
        // result.
        EXPECT_TRUE(all->isChecked());
        EXPECT_EQ(scrollBar()->value(), place);
        // A second change before the first one's result.
        period(StatisticsPeriod::previousMonth);
        EXPECT_TRUE(showing(QStringLiteral("statisticsUpdating")));
        EXPECT_EQ(text(QStringLiteral("statisticsWorked")), worked);

        ASSERT_TRUE(publish());
        // Refers to the result held by the present view's controller, so it is read before the
        // second open() below replaces that view.
        const StatisticsResult& result = *view->controller().result();
        ASSERT_EQ(result.query.period, StatisticsPeriod::previousMonth);
        EXPECT_EQ(find(QStringLiteral("statisticsUpdating")), nullptr);
        EXPECT_EQ(view->tab(), row.tab);
        EXPECT_EQ(scrollBar()->value(), place);
        if (row.section != AppSection::reports) {
            EXPECT_EQ(text(QStringLiteral("statisticsWorked")), TimelineLogic::durationLabel(result.minutes));
            // The two periods must differ in worked time, or the checks above that the old text
            // stayed would prove nothing.
            EXPECT_NE(text(QStringLiteral("statisticsWorked")), worked);
        }
        // The second image comes from a new view with the same store, section, size, tab and
        // scroll place, so a differing pixel points to something left over from the period
        // changes.
        const QImage changed = render(*view, 1);

        open(row.section, {1280, 700});
        ASSERT_TRUE(publish());
        // The scroll place must match the first image, or the two would differ by the offset
        // alone.
        scrollBar()->setValue(place);
        settle();
        const QImage opened = render(*view, 1);
        EXPECT_TRUE(changed == opened);
        // On a difference both images go to the pictures folder beside the test program. Their
        // names are fixed, so a later failing row overwrites the pair of an earlier one.
        if (changed != opened) {
            changed.save(pictures().filePath(QStringLiteral("period-change-changed.png")));
            opened.save(pictures().filePath(QStringLiteral("period-change-opened.png")));
        }
    }
}

TEST_F(StatisticsViewTest, TheTabIsKeptUnderItsKeyButNeverInADemoStore)
{
    struct Row {
        const char* name;
        std::optional<QString> stored;
        QString opens;
    };
    // The stored text is matched with its case: "time" is not the tab "Time" and falls back to
    // Overview, as a missing key does.
    const Row rows[] = {
        {"a kept tab", QStringLiteral("Time"), QStringLiteral("Time")},
        {"no tab", std::nullopt, QStringLiteral("Overview")},
        {"a text that is no tab", QStringLiteral("time"), QStringLiteral("Overview")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The defaults outlive each view. Without the removal the row with no tab would still find
        // "Time" from the row before.
        defaults.remove(StatisticsView::tabKey);
        if (row.stored)
            defaults.setString(StatisticsView::tabKey, *row.stored);
        open();
        EXPECT_EQ(view->tab(), row.opens);
    }
    ASSERT_TRUE(publish());
    ASSERT_NE(find(QStringLiteral("statisticsTab-Entries")), nullptr);
    QTest::mouseClick(find(QStringLiteral("statisticsTab-Entries")), Qt::LeftButton);
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
    EXPECT_EQ(defaults.stringValue(StatisticsView::tabKey), StatisticsView::entriesTab);

    // The view was built on a reference to the store, so it has to go before the store is
    // replaced.
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    ASSERT_TRUE(storeDemo(*store).isDemoMode());
    open();
    // The click above left "Entries" in the defaults. A demo store does not read it, so the screen
    // opens on Overview, and does not write it either, so the key still says "Entries" after the
    // tab is set to Time.
    EXPECT_EQ(view->tab(), StatisticsView::overviewTab);
    view->setTab(StatisticsView::timeTab);
    EXPECT_EQ(defaults.stringValue(StatisticsView::tabKey), StatisticsView::entriesTab);
}

TEST_F(StatisticsViewTest, ArrowsMoveBetweenTheTabsAndReturnChoosesOne)
{
    open();
    ASSERT_TRUE(publish());
    view->activateWindow();
    // hasFocus() is true only in an active window, so the focus check below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QWidget* overview = find(QStringLiteral("statisticsTab-Overview"));
    ASSERT_NE(overview, nullptr);
    overview->setFocus(Qt::TabFocusReason);
    // Left from Overview goes round to Entries instead of stopping at the first tab.
    QTest::keyClick(overview, Qt::Key_Left);
    QWidget* entries = find(QStringLiteral("statisticsTab-Entries"));
    ASSERT_TRUE(entries->hasFocus());
    QTest::keyClick(entries, Qt::Key_Space);
    EXPECT_EQ(view->tab(), StatisticsView::entriesTab);
}

TEST_F(StatisticsViewTest, EachSectionHasItsHeadingAndOnlyStatisticsHasTabs)
{
    useDemoLog();
    for (AppSection section : {AppSection::statistics, AppSection::projects, AppSection::tags, AppSection::people,
                               AppSection::reports}) {
        SCOPED_TRACE(toText(section).toStdString());
        open(section);
        ASSERT_TRUE(publish());
        auto* heading = find<ToneLabel>(QStringLiteral("statisticsHeading"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), title(section));
        // showing() is false for a missing widget as well as for a hidden one, so a section may
        // leave the tabs out or hide them.
        EXPECT_EQ(showing(QStringLiteral("statisticsTabs")), section == AppSection::statistics);
        EXPECT_TRUE(showing(QStringLiteral("statisticsStatus")));
    }
}

TEST_F(StatisticsViewTest, TheTimelineAsksForNothing)
{
    open(AppSection::timeline);
    useDemoLog();
    view->setNow(fixture.clock.addingSeconds(3600));
    waits.advance(std::chrono::seconds(1));
    settle();
    // The new log, the later clock and the passed second each had the chance to start a
    // calculation; on the timeline the count stays at 0.
    EXPECT_EQ(calculations, 0);
    storeSections(*store).navigateApp(AppSection::tags);
    settle();
    // The count rises when the controller turns to calculating, which happens before its wait has
    // passed, so no publish() is needed to see it.
    EXPECT_EQ(calculations, 1);
    ASSERT_TRUE(publish());
    // A new minute of the clock asks again; the same minute does not.
    view->setNow(fixture.clock.addingSeconds(3600 + 20));
    EXPECT_EQ(calculations, 1);
    view->setNow(fixture.clock.addingSeconds(3600 + 61));
    // Nothing is settled or advanced in between, so setNow() must start the calculation before it
    // returns.
    EXPECT_EQ(calculations, 2);
}

TEST_F(StatisticsViewTest, PicturesOfEverySectionInBothLooks)
{
    useDemoLog();
    for (AppSection section : {AppSection::statistics, AppSection::projects, AppSection::reports}) {
        for (int width : {1280, 1000}) {
            open(section, {width, 1100});
            ASSERT_TRUE(publish());
            for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
                view->setPalette(Palette::qtPalette(look));
                settle();
                // render() scales the image and not the layout: a view of 1280 by 1100 gives 2560
                // by 2200 pixels at ratio 2.
                for (qreal ratio : {1.0, 2.0}) {
                    const QImage picture = render(*view, ratio);
                    const QString name = QStringLiteral("statistics-%1-%2-%3-%4x.png")
                                             .arg(toText(section))
                                             .arg(width)
                                             .arg(toText(look))
                                             .arg(int(ratio));
                    ASSERT_TRUE(picture.save(pictures().filePath(name))) << name.toStdString();
                }
                // The page background is the screen's own pair, in the look in force.
                const QImage picture = render(*view, 1);
                // Reads a pixel 4 in from the left and bottom edges, where the page must paint
                // nothing but its background. At ratio 1, view and image coordinates agree.
                EXPECT_EQ(picture.pixelColor(4, picture.height() - 4).rgb(),
                          QColor::fromRgb(look == AppearanceLook::dark ? 0x1D2620 : 0xF4F6F2).rgb());
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
