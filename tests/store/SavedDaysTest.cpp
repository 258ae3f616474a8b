#include "store/SavedDays.h"
#include "store/StoreDays.h"

#include "persistence/WorklogSnapshot.h"
#include "support/TestBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The days as a snapshot of the store has them: no empty day, each in block order.
WorklogDays asSnapshot(const WorklogDays& days)
{
    WorklogSnapshot s;
    s.days = days;
    return std::move(s).normalized().days;
}

// The keys whose blocks differ between the logs, a key only one has included.
std::set<Date> differingKeys(const WorklogDays& a, const WorklogDays& b)
{
    std::set<Date> keys;
    for (const auto& [day, blocks] : a) {
        const auto other = b.find(day);
        if (other == b.end() || other->second != blocks)
            keys.insert(day);
    }
    for (const auto& [day, blocks] : b) {
        if (!a.contains(day))
            keys.insert(day);
    }
    return keys;
}

// A few days whose blocks come empty, out of order, or equal to others.
struct RandomDays {
    explicit RandomDays(unsigned seed) : random(seed) {}

    int pick(int n) { return int(random() % unsigned(n)); }
    Date someDay() { return Date{1'700'000'000.0 + 86400.0 * pick(6)}; }
    std::vector<TimeBlock> someBlocks()
    {
        std::vector<TimeBlock> blocks;
        const int count = pick(4);
        for (int i = 0; i < count; ++i)
            blocks.push_back(block(1 + pick(5), 60 * pick(3), 60 * pick(3) + 30));
        return blocks;
    }
    WorklogDays someDays()
    {
        WorklogDays days;
        for (int i = pick(5); i > 0; --i)
            days[someDay()] = someBlocks();
        return days;
    }

    std::mt19937 random;
};

// Against a full copy of the saved days, as the store kept it before: random runs of every step
// the store takes (a whole saved log taken over, a day changed, a save, the rest of a long log
// joining both sides).
TEST(SavedDays, AlwaysMakesUpTheSavedDaysAFullCopyWouldHold)
{
    RandomDays r(20261219);
    const auto pick = [&](int n) { return r.pick(n); };
    const auto someDay = [&] { return r.someDay(); };
    const auto someBlocks = [&] { return r.someBlocks(); };
    const auto someDays = [&] { return r.someDays(); };

    for (int run = 0; run < 200; ++run) {
        WorklogDays current = someDays();
        WorklogDays saved = someDays();
        SavedDays held;
        held.reset(saved, current);
        for (int step = 0; step < 40; ++step) {
            std::string what;
            switch (pick(5)) {
            case 0:
                what = "reset";
                saved = someDays();
                held.reset(saved, current);
                break;
            case 1:
            case 2: {
                what = "change";
                const Date day = someDay();
                held.beforeChange(day, current);
                current[day] = someBlocks();
                break;
            }
            case 3:
                what = "save";
                saved = asSnapshot(current);
                held.clear();
                break;
            default: {
                what = "join";
                // The rest of a log: days neither side has yet, as a staged load leaves them.
                WorklogDays stored;
                WorklogDays incoming;
                for (const auto& [day, blocks] : someDays()) {
                    if (current.contains(day) || saved.contains(day))
                        continue;
                    // Mostly on both sides alike; now and then on one side only, or otherwise.
                    const int side = pick(6);
                    if (side != 0)
                        stored[day] = blocks;
                    if (side != 1)
                        incoming[day] = side == 2 ? someBlocks() : blocks;
                }
                saved.merge(WorklogDays(stored));
                held.join(std::move(stored), current, incoming);
                break;
            }
            }
            if (pick(4) == 0)
                held.dropSame(current);
            ASSERT_EQ(held.full(current), saved) << "run " << run << ", step " << step << ": " << what;
            ASSERT_EQ(held.matches(current), saved == asSnapshot(current))
                << "run " << run << ", step " << step << ": " << what;
        }
    }
}

TEST(SavedDays, HoldsApartOnlyTheDaysThatDiffer)
{
    const Date monday{1'700'000'000.0};
    const Date tuesday = monday.addingSeconds(86400);
    const Date wednesday = tuesday.addingSeconds(86400);
    WorklogDays current{{monday, {block(1, 60, 90), block(2, 120, 150)}}, {tuesday, {block(3, 60, 90)}}};
    SavedDays held;

    // Equal after sorting, and an empty day the saved log leaves out, count as the same.
    WorklogDays saved{{monday, {block(1, 60, 90), block(2, 120, 150)}}, {tuesday, {block(3, 60, 90)}}};
    current[wednesday] = {};
    std::swap(current[monday][0], current[monday][1]);
    held.reset(saved, current);
    EXPECT_EQ(held.differingDays(), 0u);
    EXPECT_TRUE(held.matches(current));

    held.beforeChange(tuesday, current);
    current[tuesday].push_back(block(4, 200, 230));
    EXPECT_EQ(held.differingDays(), 1u);
    EXPECT_FALSE(held.matches(current));

    // Changed back, the day is the saved one again and goes.
    current[tuesday].pop_back();
    EXPECT_TRUE(held.matches(current));
    held.dropSame(current);
    EXPECT_EQ(held.differingDays(), 0u);
    EXPECT_EQ(held.full(current), saved);
}

// The days with their record: random runs of every write and every save step, against a saved
// log kept in full. Whatever the writes, each day that differs from the saved log is among the
// changed days (a save writes nothing else), the listener hears of each day a write changes, and
// the count of blocks is the log's.
TEST(StoreDays, RecordsEveryDayThatDiffersFromTheSavedLog)
{
    RandomDays r(20261226);

    for (int run = 0; run < 200; ++run) {
        std::set<Date> heard;
        StoreDays days([&](Date day) { heard.insert(day); });
        std::optional<WorklogDays> saved;
        for (int step = 0; step < 40; ++step) {
            const WorklogDays before = days.held();
            heard.clear();
            bool joined = false;
            std::string what;
            switch (r.pick(7)) {
            case 0:
                what = "all replaced";
                days.replaceAll(r.someDays());
                break;
            case 1:
            case 2:
                what = "a day replaced";
                days.replaceDay(r.someDay(), r.someBlocks());
                break;
            case 3: {
                what = "blocks erased";
                const QUuid id = block(1 + r.pick(5), 0, 30).id;
                days.eraseBlocks([&](const TimeBlock& b) { return b.id == id; });
                break;
            }
            case 4:
                what = "saved";
                days.markSaved();
                saved = asSnapshot(days.held());
                break;
            case 5:
                what = "a saved log taken over";
                saved = asSnapshot(r.someDays());
                days.rememberSaved(*saved);
                break;
            default: {
                what = "the rest joined";
                WorklogDays later;
                for (const auto& [day, blocks] : r.someDays()) {
                    if (!days.held().contains(day) && (!saved || !saved->contains(day)))
                        later[day] = blocks;
                }
                if (saved)
                    saved->merge(WorklogDays(later));
                days.joinLater(later, later);
                joined = true;
                break;
            }
            }
            const std::string where = "run " + std::to_string(run) + ", step " + std::to_string(step) + ": " + what;
            std::size_t blocks = 0;
            for (const auto& [day, list] : days.held())
                blocks += list.size();
            ASSERT_EQ(days.blockCount(), blocks) << where;
            if (!joined) {
                EXPECT_TRUE(std::ranges::includes(heard, differingKeys(before, days.held()))) << where;
            }
            if (!saved)
                continue;
            const WorklogDays now = asSnapshot(days.held());
            EXPECT_TRUE(std::ranges::includes(days.changedDays(), differingKeys(now, *saved))) << where;
            ASSERT_EQ(days.savedDays(), *saved) << where;
            ASSERT_EQ(days.matchSaved(), now == *saved) << where;
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
