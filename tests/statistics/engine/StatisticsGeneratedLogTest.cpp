// The engine over the generated five-year log: what it reads once per calculation is what
// reading every block anew gives, and its chunks of days add up to the same result on any pool.
#include "statistics/engine/StatisticsEngine.h"

#include "WorklogGenerator.h"
#include "support/TestSupport.h"

#include "domain/references/ReferenceIndex.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

// Shares one generated log between the tests of the suite, made before the first and freed after
// the last. The tests only read it; a test that changed it would alter what a later one sees.
class StatisticsGeneratedLogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { log = new WorklogSnapshot(datagen::generateWorklog()); }
    static void TearDownTestSuite()
    {
        delete log;
        log = nullptr;
    }

    // Hands out a snapshot with a log of its own, so filling its references slot leaves other
    // snapshots alone. `now` is fixed at 16:40 on the generator's last day, in the generator's
    // zone, which keeps the results independent of the clock.
    StatisticsSnapshot snapshot() const
    {
        const Calendar calendar(datagen::WorklogShape{}.zone);
        return {*log, calendar, calendar.dateAt(datagen::WorklogShape{}.lastDay, 16, 40)};
    }

    static WorklogSnapshot* log;
};

WorklogSnapshot* StatisticsGeneratedLogTest::log = nullptr;

// Kind and name as one text, in list order, so comparing two lists checks their order and spelling
// too.
QStringList written(const std::vector<WorklogReference>& references)
{
    QStringList out;
    for (const WorklogReference& r : references)
        out << toText(r.kind) + r.name;
    return out;
}

// The same query runs once without a pool and once on eight threads. The minute and entry counts
// are compared first because they say more on failure than the final whole-result comparison.
TEST_F(StatisticsGeneratedLogTest, EightThreadsGiveTheResultOfOne)
{
    QThreadPool eight;
    eight.setMaxThreadCount(8);
    struct Case {
        const char* name;
        StatisticsPeriod period;
        std::function<void(StatisticsQuery&)> filter;
    };
    const std::vector<Case> cases{
        {"all recorded dates", StatisticsPeriod::all, [](StatisticsQuery&) {}},
        {"this year, one project, recorded", StatisticsPeriod::year,
         [](StatisticsQuery& q) {
             q.projectIDs = {u"#kundenportal"_s};
             q.mode = StatisticsTimeMode::recorded;
         }},
        {"this month, unassigned, searched", StatisticsPeriod::month,
         [](StatisticsQuery& q) {
             q.allocationID = u"$unassigned"_s;
             q.search = u"léa"_s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsQuery q = StatisticsQuery::fresh(snapshot().now);
        q.period = c.period;
        c.filter(q);
        const StatisticsResult one = StatisticsEngine::calculate(snapshot(), q);
        const StatisticsResult many = StatisticsEngine::calculate(snapshot(), q, {CancellationToken(), &eight});
        // Two empty results would be equal as well, so a filter that finds nothing must fail here.
        ASSERT_GT(one.minutes, 0);
        EXPECT_GT(one.entries.size(), 0u);
        EXPECT_EQ(many.minutes, one.minutes);
        EXPECT_EQ(many.entries.size(), one.entries.size());
        EXPECT_TRUE(many == one);
    }
}

TEST_F(StatisticsGeneratedLogTest, ReferencesReadOnceAreThoseReadAnew)
{
    StatisticsQuery q = StatisticsQuery::fresh(snapshot().now);
    q.period = StatisticsPeriod::all;
    // The person filter narrows the calculation but must not shrink the available references: the
    // expected list comes from an index over every day of the log.
    q.personIDs = {u"@léa martin"_s};
    const StatisticsResult r = StatisticsEngine::calculate(snapshot(), q);
    EXPECT_EQ(written(r.availableReferences), written(ReferenceIndex(log->days).references));

    // With the store's slot, the first calculation fills it and the next reads from it.
    StatisticsSnapshot kept = snapshot();
    kept.references = std::make_shared<BlockReferencesCache>();
    EXPECT_TRUE(StatisticsEngine::calculate(kept, q) == r);
    // The loader given here yields null, so a non-null answer is what the calculation stored.
    const auto read = kept.references->get([] { return nullptr; });
    ASSERT_TRUE(read);
    for (const auto& [day, blocks] : log->days) {
        ASSERT_EQ(read->days.at(day).size(), blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // Stored lists sit at the position of their block, and title and note are read as one
            // text joined by a line break.
            ASSERT_EQ(read->days.at(day)[i],
                      ReferenceCodec::identifiedReferences(QString(blocks[i].title + u'\n' + blocks[i].note)));
        }
    }
    // What is stored must not depend on the filter: another query gets the same object, and its
    // result equals one calculated without the slot.
    q.personIDs.clear();
    q.projectIDs = {u"#ops"_s};
    const StatisticsResult again = StatisticsEngine::calculate(kept, q);
    EXPECT_EQ(kept.references->get([] { return nullptr; }), read) << "read once for both";
    EXPECT_TRUE(again == StatisticsEngine::calculate(snapshot(), q));

    // The filter test on what was read equals the query's own test of each block.
    std::size_t matching = 0;
    for (const auto& [day, blocks] : log->days) {
        for (const TimeBlock& b : blocks)
            matching += q.matches(b) ? 1 : 0;
    }
    ASSERT_GT(matching, 0u);
    EXPECT_EQ(again.entries.size(), matching);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
