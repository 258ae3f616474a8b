#include "store/SavedDays.h"

#include "persistence/WorklogSnapshot.h"
#include "support/TestBlocks.h"

#include <gtest/gtest.h>

#include <random>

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

// Against a full copy of the saved days, as the store kept it before: random runs of every step
// the store takes (a whole saved log taken over, a day changed, a save, the rest of a long log
// joining both sides), over a few days whose blocks come empty, out of order, or equal to others.
TEST(SavedDays, AlwaysMakesUpTheSavedDaysAFullCopyWouldHold)
{
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto someDay = [&] { return Date{1'700'000'000.0 + 86400.0 * pick(6)}; };
    const auto someBlocks = [&] {
        std::vector<TimeBlock> blocks;
        const int count = pick(4);
        for (int i = 0; i < count; ++i)
            blocks.push_back(block(1 + pick(5), 60 * pick(3), 60 * pick(3) + 30));
        return blocks;
    };
    const auto someDays = [&] {
        WorklogDays days;
        for (int i = pick(5); i > 0; --i)
            days[someDay()] = someBlocks();
        return days;
    };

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

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
