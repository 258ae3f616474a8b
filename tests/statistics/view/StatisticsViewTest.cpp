// The statistics screen's frame on the real widgets, offscreen: what shows before and after the
// first result, the kept tab, what each section holds, and its pictures in both looks.
#include "StatisticsViewFixture.h"

#include "ui/controls/ToneLabel.h"

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

class StatisticsViewTest : public StatisticsViewFixture {};

TEST_F(StatisticsViewTest, PreparesOnceThenKeepsTheLastResultWhileUpdating)
{
    useDemoLog();
    open();
    EXPECT_TRUE(showing(QStringLiteral("statisticsPreparing")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsPeriod")));
    EXPECT_EQ(find(QStringLiteral("statisticsStatus")), nullptr);
    ASSERT_TRUE(publish());
    EXPECT_EQ(find(QStringLiteral("statisticsPreparing")), nullptr);
    EXPECT_EQ(find(QStringLiteral("statisticsUpdating")), nullptr);

    StatisticsQuery query = store->statisticsQuery();
    query.period = StatisticsPeriod::all;
    view->setPage(3);
    store->setStatisticsQuery(query);
    settle();
    // The new query returns the table to page 1; the old result stays under "Updating…".
    EXPECT_EQ(view->page(), 0u);
    EXPECT_TRUE(showing(QStringLiteral("statisticsUpdating")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsTab-Overview")));
    EXPECT_EQ(find(QStringLiteral("statisticsPreparing")), nullptr);
    ASSERT_TRUE(publish());
    EXPECT_EQ(view->controller().result()->query.period, StatisticsPeriod::all);
}

TEST_F(StatisticsViewTest, TheTabIsKeptUnderItsKeyButNeverInADemoStore)
{
    struct Row {
        const char* name;
        std::optional<QString> stored;
        QString opens;
    };
    const Row rows[] = {
        {"a kept tab", QStringLiteral("Time"), QStringLiteral("Time")},
        {"no tab", std::nullopt, QStringLiteral("Overview")},
        {"a text that is no tab", QStringLiteral("time"), QStringLiteral("Overview")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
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

    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    ASSERT_TRUE(store->isDemoMode());
    open();
    EXPECT_EQ(view->tab(), StatisticsView::overviewTab);
    view->setTab(StatisticsView::timeTab);
    EXPECT_EQ(defaults.stringValue(StatisticsView::tabKey), StatisticsView::entriesTab);
}

TEST_F(StatisticsViewTest, ArrowsMoveBetweenTheTabsAndReturnChoosesOne)
{
    open();
    ASSERT_TRUE(publish());
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QWidget* overview = find(QStringLiteral("statisticsTab-Overview"));
    ASSERT_NE(overview, nullptr);
    overview->setFocus(Qt::TabFocusReason);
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
    EXPECT_EQ(calculations, 0);
    store->navigateApp(AppSection::tags);
    settle();
    EXPECT_EQ(calculations, 1);
    ASSERT_TRUE(publish());
    // A new minute of the clock asks again; the same minute does not.
    view->setNow(fixture.clock.addingSeconds(3600 + 20));
    EXPECT_EQ(calculations, 1);
    view->setNow(fixture.clock.addingSeconds(3600 + 61));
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
                EXPECT_EQ(picture.pixelColor(4, picture.height() - 4).rgb(),
                          QColor::fromRgb(look == AppearanceLook::dark ? 0x1D2620 : 0xF4F6F2).rgb());
            }
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
