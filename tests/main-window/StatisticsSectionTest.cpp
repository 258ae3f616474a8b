// The statistics screen in the window: built once with the window, inert while the timeline
// shows, and brought up to date when a statistics section is chosen in the sidebar.
#include "main-window/WindowFixture.h"

#include "main-window/SectionContent.h"
#include "statistics/engine/StatisticsEngine.h"
#include "statistics/view/StatisticsView.h"
#include "store/WorklogStoreSections.h"
#include "ui/controls/ToneLabel.h"

#include <atomic>

namespace kavel::test {
namespace KAVEL_TEST_SCOPE {

class StatisticsSectionTest : public WindowFixture {
protected:
    std::shared_ptr<std::atomic<int>> calculations = std::make_shared<std::atomic<int>>(0);

    ContentView& openCounting()
    {
        view = std::make_unique<ContentView>(*store, countingServices());
        view->resize(1280, 800);
        view->show();
        settle();
        return *view;
    }

    ContentViewServices countingServices()
    {
        ContentViewServices s = services();
        s.statisticsCalculation = [count = calculations](const StatisticsSnapshot& snapshot,
                                                         const StatisticsQuery& query, const CancellationToken&) {
            ++*count;
            return StatisticsEngine::calculate(snapshot, query);
        };
        return s;
    }

    void tick(Date now)
    {
        fixture.clock = now;
        ASSERT_NE(timers.last(), nullptr);
        timers.last()->action();
        settle();
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(
            [&] {
                settle();
                return condition();
            },
            10000);
    }
};

TEST_F(StatisticsSectionTest, TheSidebarOpensTheScreenWhichShowsAResult)
{
    TimeBlock review = block(1, 480, 600);
    review.title = QStringLiteral("Review #[Kavel]");
    putBlocks(today, {review});
    openCounting();
    QWidget* layer = find(QStringLiteral("statisticsLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isVisible());
    // The timeline shows: the clock, the data and the countdowns start no calculation.
    tick(at(today, 10, 2));
    putBlocks(today.addDays(-1), {block(2, 480, 540)});
    countdowns.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(*calculations, 0);

    click(QStringLiteral("sidebar-statistics"));
    EXPECT_EQ(storeSections(*store).appSection(), AppSection::statistics);
    EXPECT_TRUE(layer->isVisible());
    ASSERT_TRUE(waitFor([&] { return showing(QStringLiteral("statisticsPreparing")); }));
    countdowns.advance(std::chrono::milliseconds(180));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("statisticsStatus")) != nullptr; }));
    EXPECT_EQ(*calculations, 1);
    EXPECT_EQ(find(QStringLiteral("statisticsPreparing")), nullptr);
    auto* heading = find<ToneLabel>(QStringLiteral("statisticsHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), title(AppSection::statistics));
    EXPECT_TRUE(waitFor([&] { return showing(QStringLiteral("statisticsTab-Overview")); }));
    // The window's screen asks its modal question before renaming a reference.
    auto* screen = view->findChild<StatisticsView*>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->hasRenamePresenter());

    // Back on the timeline the screen stays built and asks for nothing more.
    click(QStringLiteral("sidebar-timeline"));
    EXPECT_FALSE(layer->isVisible());
    putBlocks(today.addDays(-2), {block(3, 480, 540)});
    tick(at(today, 10, 4));
    countdowns.advance(std::chrono::seconds(1));
    settle();
    EXPECT_EQ(*calculations, 1);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel::test
