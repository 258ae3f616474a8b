// The frame: the sidebar's placement by width and choice, the remembered settings, the clock.
#include "WindowFixture.h"

#include "main-window/AppSidebar.h"
#include "main-window/SectionContent.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"

#include <QJsonDocument>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::at;
using test::block;
using test::today;

class ContentViewTest : public test::WindowFixture {};

TEST_F(ContentViewTest, TheSidebarStandsInlineFromTwelveHundredAndIsHiddenBelow)
{
    const struct {
        int width;
        bool inlineShown;
    } cases[] = {{1200, true}, {1199, false}, {1600, true}, {920, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        open(QSize(c.width, 700));
        EXPECT_EQ(view->inlineSidebar()->isVisibleTo(view.get()), c.inlineShown);
        EXPECT_EQ(view->overlaySidebar(), nullptr);
        EXPECT_FALSE(showing(QStringLiteral("sidebarOverlay")));
    }
}

TEST_F(ContentViewTest, ANarrowToggleOpensTheOverlayWithoutRememberingAndEscapeClosesIt)
{
    open(QSize(1000, 700));
    click(QStringLiteral("sidebarToggle"));
    ASSERT_NE(view->overlaySidebar(), nullptr);
    EXPECT_TRUE(showing(QStringLiteral("sidebarOverlay")));
    EXPECT_FALSE(find(QStringLiteral("mainColumn"))->isEnabled());
    EXPECT_FALSE(defaults.contains(ContentView::sidebarExpandedKey));

    QTest::keyClick(view->overlaySidebar(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(showing(QStringLiteral("sidebarOverlay")));
    EXPECT_TRUE(find(QStringLiteral("mainColumn"))->isEnabled());
    EXPECT_EQ(view->state().sidebarOverride(), false);
    // Widened afterwards, the window keeps the sidebar hidden until the button is used.
    view->resize(1300, 700);
    settle();
    EXPECT_FALSE(view->inlineSidebar()->isVisibleTo(view.get()));
}

TEST_F(ContentViewTest, TheDimmingAndTheSidebarsCloseButtonCloseTheOverlay)
{
    for (const char* closer : {"sidebarDismiss", "sidebarClose"}) {
        SCOPED_TRACE(closer);
        open(QSize(1000, 700));
        click(QStringLiteral("sidebarToggle"));
        ASSERT_TRUE(showing(QStringLiteral("sidebarOverlay")));
        click(QString::fromLatin1(closer));
        EXPECT_FALSE(showing(QStringLiteral("sidebarOverlay")));
        EXPECT_EQ(view->state().sidebarOverride(), false);
    }
}

TEST_F(ContentViewTest, AWideToggleIsRememberedAndAStoredChoiceWinsOverTheWidth)
{
    open(QSize(1280, 800));
    click(QStringLiteral("sidebarToggle"));
    EXPECT_FALSE(view->inlineSidebar()->isVisibleTo(view.get()));
    EXPECT_EQ(defaults.boolValue(ContentView::sidebarExpandedKey), false);

    // A stored true opens a narrow window with the overlay; a stored false hides it in a wide one.
    defaults.setBool(ContentView::sidebarExpandedKey, true);
    open(QSize(1000, 700));
    EXPECT_TRUE(showing(QStringLiteral("sidebarOverlay")));
    defaults.setBool(ContentView::sidebarExpandedKey, false);
    open(QSize(1400, 800));
    EXPECT_FALSE(view->inlineSidebar()->isVisibleTo(view.get()));
}

TEST_F(ContentViewTest, ChoosingASectionClosesTheOverlayButKeepsTheInlineSidebar)
{
    open(QSize(1000, 700));
    click(QStringLiteral("sidebarToggle"));
    click(QStringLiteral("sidebar-statistics"));
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    EXPECT_FALSE(showing(QStringLiteral("sidebarOverlay")));
    // The statistics section has its own bar with the sidebar button and the section's title.
    EXPECT_TRUE(showing(QStringLiteral("sectionBar")));
    EXPECT_TRUE(showing(QStringLiteral("statisticsLayer")));
    EXPECT_FALSE(showing(QStringLiteral("timelineContent")));

    open(QSize(1280, 800));
    click(QStringLiteral("sidebar-timeline"));
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::timeline);
    EXPECT_TRUE(view->inlineSidebar()->isVisibleTo(view.get()));
    EXPECT_FALSE(showing(QStringLiteral("sectionBar")));
}

TEST_F(ContentViewTest, TheStatisticsQueryIsRestoredAndWrittenButNotForADemoStore)
{
    StatisticsQuery stored = storeStatistics(*store).statisticsQuery();
    stored.search = QStringLiteral("Kickoff");
    defaults.setData(ContentView::statisticsQueryKey, QJsonDocument(stored.toJson()).toJson());
    open();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery(), stored);

    StatisticsQuery changed = stored;
    changed.search = QStringLiteral("Review");
    storeStatistics(*store).setStatisticsQuery(changed);
    const QJsonDocument written = QJsonDocument::fromJson(*defaults.dataValue(ContentView::statisticsQueryKey));
    EXPECT_EQ(StatisticsQuery::fromJson(written.object()), changed);

    // Undecodable data leaves the store's query alone.
    defaults.setData(ContentView::statisticsQueryKey, QByteArrayLiteral("{\"broken\":"));
    view.reset();
    store = fixture.make();
    const StatisticsQuery before = storeStatistics(*store).statisticsQuery();
    open();
    EXPECT_EQ(storeStatistics(*store).statisticsQuery(), before);

    defaults.remove(ContentView::statisticsQueryKey);
    view.reset();
    store = fixture.make(WorklogInitialContent::empty, true);
    open();
    storeStatistics(*store).setStatisticsQuery(changed);
    EXPECT_FALSE(defaults.contains(ContentView::statisticsQueryKey));
}

TEST_F(ContentViewTest, TheClockMovesAWindowOnTodayToTheNewDayOnly)
{
    fixture.clock = at(today, 23, 59, 50);
    view.reset();
    store = fixture.make();
    storeNavigation(*store).selectDay(fixture.clock);
    open();
    ASSERT_NE(timers.last(), nullptr);
    EXPECT_EQ(timers.last()->interval, ContentView::clockInterval);
    EXPECT_EQ(timers.last()->firstFire, fixture.clock.addingSeconds(15));

    fixture.clock = at(today.addDays(1), 0, 0, 5);
    timers.last()->action();
    EXPECT_EQ(view->state().now(), fixture.clock);
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(today.addDays(1)));

    // A window that shows another day keeps it; `now` still moves.
    storeNavigation(*store).selectDay(at(today.addDays(-3), 12));
    fixture.clock = at(today.addDays(2), 0, 0, 5);
    timers.last()->action();
    EXPECT_EQ(view->state().now(), fixture.clock);
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(today.addDays(-3)));
}

TEST_F(ContentViewTest, ADayChangeWhileTheStoreIsBusyWaitsForTheNextTick)
{
    fixture.clock = at(today, 23, 59, 50);
    view.reset();
    store = fixture.make();
    storeNavigation(*store).selectDay(fixture.clock);
    open();
    storeSheets(*store).setTemplateFormOpen(true);
    ASSERT_TRUE(storeActivity(*store).busy());
    fixture.clock = at(today.addDays(1), 0, 0, 5);
    timers.last()->action();
    EXPECT_EQ(view->state().now(), fixture.clock);
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(today));

    storeSheets(*store).setTemplateFormOpen(false);
    fixture.clock = at(today.addDays(1), 0, 0, 20);
    timers.last()->action();
    EXPECT_EQ(storeSelection(*store).selectedDate(), test::dayKey(today.addDays(1)));
}

TEST_F(ContentViewTest, TheResetButtonAsksAndThenResets)
{
    open();
    int asked = 0;
    bool answer = false;
    ContentViewServices s = services();
    s.confirmResetDay = [&] {
        ++asked;
        return answer;
    };
    view = std::make_unique<ContentView>(*store, s);
    view->resize(1280, 800);
    view->show();
    view->requestResetDay();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(resets, 0);
    answer = true;
    view->requestResetDay();
    EXPECT_EQ(resets, 1);
}

TEST_F(ContentViewTest, WithoutAHookOfItsOwnTheResetEmptiesTheDayThroughTheStore)
{
    putBlocks(today, {block(1, 540, 600), block(2, 600, 660)});
    ContentViewServices s = services();
    s.resetSelectedDay = nullptr;
    view = std::make_unique<ContentView>(*store, s);
    view->show();
    settle();
    view->requestResetDay();
    EXPECT_TRUE(storeDayQueries(*store).blocks(storeSelection(*store).selectedDate()).empty());
    EXPECT_EQ(resets, 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
