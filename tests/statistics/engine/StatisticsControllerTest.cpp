// The controller with its wait and its calculation injected: one calculation per burst of
// requests, only the newest result published, nothing after the controller is gone.
#include "statistics/engine/StatisticsController.h"

#include "StatisticsFixtures.h"
#include "support/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <mutex>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A calculation that records each request and, while gated, holds it until the test lets it go.
class Calculations {
public:
    // One request as the calculation saw it. The search text and the token are set before the call
    // is put in the list and not changed afterwards, so the test reads them without a lock; the
    // semaphore and the atomic flag are used from both threads while the calculation runs.
    struct Call {
        QString search;
        CancellationToken token;
        // Starts without a permit, so a gated calculation blocks until the test calls release().
        QSemaphore release;
        std::atomic<bool> returned = false;
    };

    // The gate is set before calculation() can hand out a function, so it is later read without
    // the mutex.
    explicit Calculations(bool gated) : m_state(std::make_shared<State>()) { m_state->gated = gated; }

    // The returned function shares ownership of the state, so it can still finish after the
    // controller is destroyed. It deliberately ignores the token and returns a full result even
    // when cancelled: keeping such a result from being published is then up to the controller.
    StatisticsController::Calculation calculation() const
    {
        return [state = m_state](const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                 const CancellationToken& token) {
            auto call = std::make_shared<Call>();
            call->search = query.search;
            call->token = token;
            {
                const std::lock_guard lock(state->mutex);
                state->calls.push_back(call);
            }
            // The wait is bounded at ten seconds, so a test that fails before releasing the call
            // does not block the pool thread for good.
            if (state->gated)
                (void)call->release.tryAcquire(1, 10000);
            StatisticsResult result;
            result.query = query;
            result.generatedAt = snapshot.now;
            call->returned = true;
            return result;
        };
    }

    std::size_t count() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls.size();
    }
    // Throws std::out_of_range for a request that has not arrived, so wait for started(i) first.
    // The shared pointer keeps the call valid while other threads append to the list.
    std::shared_ptr<Call> call(std::size_t i) const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->calls.at(i);
    }
    // Waits (bounded) until the i-th request reached the calculation.
    bool started(std::size_t i) const { return QTest::qWaitFor([&] { return count() > i; }, 10000); }

private:
    // The mutex guards the list, which pool threads append to while the test thread reads it.
    struct State {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Call>> calls;
        bool gated = false;
    };
    std::shared_ptr<State> m_state;
};

// The search text serves as a label that tells which request reached the calculation or the
// result.
StatisticsQuery query(const char* search)
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.search = QString::fromUtf8(search);
    return q;
}

// The seconds become the snapshot's "now" and come back as generatedAt, which shows which snapshot
// a result was made from.
StatisticsSnapshot snapshot(double seconds) { return {WorklogSnapshot{}, test::berlinCalendar, Date{seconds}}; }

class StatisticsControllerTest : public ::testing::Test {
protected:
    // Time passes only through advance(), so the 180 ms wait is tested to the millisecond without
    // real waiting.
    test::ManualScheduler wait;
};

TEST_F(StatisticsControllerTest, ABurstOfRequestsCalculatesOnceForTheLast)
{
    const Calculations calculations(false);
    StatisticsController controller(wait.scheduler(), calculations.calculation());
    QSignalSpy published(&controller, &StatisticsController::resultChanged);
    EXPECT_FALSE(controller.calculating());

    controller.update(snapshot(1), query("first"));
    EXPECT_TRUE(controller.calculating());
    wait.advance(100ms);
    // The second request restarts the wait. It comes at 100 ms, so the calculation is due at 280
    // ms: the step to 279 ms passes the first request's own deadline of 180 ms without a
    // calculation, and the last millisecond starts it.
    controller.update(snapshot(2), query("second"));
    wait.advance(179ms);
    EXPECT_EQ(calculations.count(), 0u) << "still within 180 ms of the second request";
    EXPECT_FALSE(controller.result());
    wait.advance(1ms);
    ASSERT_TRUE(calculations.started(0));
    // The result arrives through the event loop; qWaitFor processes events while it waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 1; }, 10000));
    EXPECT_EQ(calculations.count(), 1u);
    EXPECT_EQ(calculations.call(0)->search, u"second"_s);
    ASSERT_TRUE(controller.result());
    EXPECT_EQ(controller.result()->query.search, u"second"_s);
    EXPECT_EQ(controller.result()->generatedAt, Date{2});
    EXPECT_FALSE(controller.calculating());

    // The same request again publishes again.
    controller.update(snapshot(2), query("second"));
    wait.advance(180ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 2; }, 10000));
}

TEST_F(StatisticsControllerTest, ARequestDuringACalculationCancelsItAndOnlyTheNewResultAppears)
{
    const Calculations calculations(true);
    StatisticsController controller(wait.scheduler(), calculations.calculation());
    QSignalSpy published(&controller, &StatisticsController::resultChanged);
    QSignalSpy calculating(&controller, &StatisticsController::calculatingChanged);

    controller.update(snapshot(1), query("old"));
    wait.advance(180ms);
    ASSERT_TRUE(calculations.started(0));
    // Cancellation happens at the request itself, not when its 180 ms are over, so the token is
    // checked before time moves on.
    controller.update(snapshot(2), query("new"));
    EXPECT_TRUE(calculations.call(0)->token.isCancelled());

    // The superseded calculation ends first; its result never shows.
    calculations.call(0)->release.release();
    // Once the pool is idle, the finished calculation's report waits in the event queue.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    // Delivers the old calculation's report now, so that the checks below would see it if the
    // controller published it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(calculations.call(0)->returned);
    EXPECT_EQ(published.size(), 0);
    EXPECT_FALSE(controller.result());
    // Still true although nothing runs: the new request is waiting for its 180 ms.
    EXPECT_TRUE(controller.calculating());

    wait.advance(180ms);
    ASSERT_TRUE(calculations.started(1));
    EXPECT_FALSE(calculations.call(1)->token.isCancelled());
    calculations.call(1)->release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 1; }, 10000));
    EXPECT_EQ(controller.result()->query.search, u"new"_s);
    EXPECT_FALSE(controller.calculating());
    // calculating went true once and false once, never in between.
    ASSERT_EQ(calculating.size(), 2);
    EXPECT_EQ(calculating[0][0].toBool(), true);
    EXPECT_EQ(calculating[1][0].toBool(), false);
}

TEST_F(StatisticsControllerTest, AReleasedControllerPublishesNothing)
{
    const Calculations calculations(true);
    auto controller = std::make_unique<StatisticsController>(wait.scheduler(), calculations.calculation());
    controller->update(snapshot(1), query("running"));
    wait.advance(180ms);
    ASSERT_TRUE(calculations.started(0));
    // At the reset one request is held inside the calculation and another is still in its wait, so
    // both ways of outliving the controller are covered.
    controller->update(snapshot(2), query("waiting"));
    controller.reset();
    EXPECT_TRUE(calculations.call(0)->token.isCancelled());
    // Lets the wait run out after the controller is gone; a callback that still started the
    // calculation would raise the count to 2.
    wait.advance(180ms);
    EXPECT_EQ(calculations.count(), 1u) << "the waiting request went with the controller";

    // The held calculation now returns with no controller left to take its result. Processing the
    // events afterwards would bring out a report still addressed to it.
    calculations.call(0)->release.release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(calculations.call(0)->returned);
}

// The real engine: a long custom range is cancelled by the next change, which is published.
TEST_F(StatisticsControllerTest, ALongCalculationIsCancelledByTheNextChange)
{
    // The calculation captures these locals by reference and runs on pool threads, which is why
    // the test waits for the pool to be idle before it reads the counts and ends.
    std::vector<std::size_t> daysCounted;
    std::mutex mutex;
    QSemaphore go;
    std::atomic<int> calls = 0;
    const auto calculation = [&](const StatisticsSnapshot& s, const StatisticsQuery& q, const CancellationToken& t) {
        if (calls++ == 0)
            (void)go.tryAcquire(1, 10000); // the first waits until the next change is made
        StatisticsResult r = StatisticsEngine::calculate(s, q, {t, QThreadPool::globalInstance()});
        const std::lock_guard lock(mutex);
        daysCounted.push_back(r.days.size());
        return r;
    };
    StatisticsController controller(wait.scheduler(), calculation);
    QSignalSpy published(&controller, &StatisticsController::resultChanged);
    test::LogBuilder log;
    log.day({2026, 3, 4}, {test::entry(u"work"_s, 540, 600)});
    const StatisticsSnapshot now = log.at({2026, 3, 10}, 12);

    controller.update(now, test::customQuery(log.calendar, QDate(1990, 1, 1), QDate(2026, 3, 9)));
    wait.advance(180ms);
    // The first run must have entered the calculation before the next change is made; otherwise
    // the change would merely replace a waiting request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.load() == 1; }, 10000));
    // Cancels the first token before go is released, so the long run enters the engine already
    // cancelled. Its range spans more than 13,000 days, of which it should count none.
    controller.update(now, test::customQuery(log.calendar, QDate(2026, 3, 4), QDate(2026, 3, 4)));
    go.release();
    wait.advance(180ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.size() == 1; }, 10000));
    EXPECT_EQ(controller.result()->days.size(), 1u);
    EXPECT_EQ(controller.result()->minutes, 60);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    const std::lock_guard lock(mutex);
    ASSERT_EQ(daysCounted.size(), 2u);
    // The two runs may finish in either order, so the zero is counted rather than looked up at an
    // index.
    EXPECT_EQ(std::count(daysCounted.begin(), daysCounted.end(), 0u), 1) << "the cancelled run stopped at once";
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
