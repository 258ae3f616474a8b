#include "domain/timeline/TimelineLayout.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {

void PrintTo(const TimelineColumn& c, std::ostream* os)
{
    *os << "column " << c.index << " of " << c.count;
}

namespace KAVEL_TEST_SCOPE {

// Hexadecimal digits only, so that the text order of the ids is the order of the letters.
QUuid idFor(char letter)
{
    return QUuid(QString(2, QLatin1Char(letter)) + QStringLiteral("000000-0000-4000-8000-000000000000"));
}

TimeBlock block(char letter, std::int64_t start, std::int64_t end)
{
    TimeBlock b;
    b.id = idFor(letter);
    b.startMinute = start;
    b.endMinute = end;
    return b;
}

struct Expected {
    char letter;
    std::int64_t index;
    std::int64_t count;
};

TEST(TimelineLayout, GroupsOverlapChainsAndReusesColumnsFirstFit)
{
    struct Case {
        const char* what;
        std::vector<TimeBlock> blocks;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"single", {block('A', 540, 600)}, {{'A', 0, 1}}},
        {"overlapping pair", {block('B', 570, 630), block('A', 540, 600)}, {{'A', 0, 2}, {'B', 1, 2}}},
        {"touching blocks are separate groups", {block('A', 540, 600), block('B', 600, 660)},
         {{'A', 0, 1}, {'B', 0, 1}}},
        {"shorter block first, later one reuses its column",
         {block('A', 540, 720), block('B', 540, 600), block('C', 600, 660)},
         {{'B', 0, 2}, {'A', 1, 2}, {'C', 0, 2}}},
        {"chained by the long block, all share its count",
         {block('D', 700, 800), block('C', 600, 620), block('B', 560, 580), block('A', 540, 720)},
         {{'A', 0, 2}, {'B', 1, 2}, {'C', 1, 2}, {'D', 1, 2}}},
        {"same start and end: id text decides",
         {block('E', 540, 600), block('D', 540, 600), block('F', 540, 600)},
         {{'D', 0, 3}, {'E', 1, 3}, {'F', 2, 3}}},
        {"three groups", {block('A', 480, 540), block('B', 500, 520), block('C', 600, 610), block('D', 610, 700)},
         {{'A', 0, 2}, {'B', 1, 2}, {'C', 0, 1}, {'D', 0, 1}}},
        {"empty day", {}, {}},
    };
    for (const Case& c : cases) {
        const auto columns = TimelineLayout::columns(c.blocks);
        EXPECT_EQ(columns.size(), qsizetype(c.expected.size())) << c.what;
        for (const Expected& e : c.expected)
            EXPECT_EQ(columns.value(idFor(e.letter), TimelineColumn{-1, -1}), (TimelineColumn{e.index, e.count}))
                << c.what << " block " << e.letter;
    }
}

TEST(TimelineLayout, BlocksWithoutLengthNeitherGetAColumnNorJoinAGroup)
{
    // B sits inside A's minutes but is empty: counted, it would give A a second column.
    const auto columns = TimelineLayout::columns(
        {block('A', 540, 600), block('B', 560, 560), block('9', 700, 650), block('C', 600, 630)});
    EXPECT_EQ(columns.size(), 2);
    EXPECT_FALSE(columns.contains(idFor('B')));
    EXPECT_FALSE(columns.contains(idFor('9')));
    EXPECT_EQ(columns.value(idFor('A')), (TimelineColumn{0, 1}));
    EXPECT_EQ(columns.value(idFor('C')), (TimelineColumn{0, 1}));

}

TEST(TimelineLayout, ABlockIdSeenTwiceKeepsTheLastLayout)
{
    // The copy at 700 is laid out last (its own group).
    const auto columns = TimelineLayout::columns(
        {block('A', 700, 760), block('A', 560, 620), block('B', 540, 600)});
    EXPECT_EQ(columns.size(), 2);
    EXPECT_EQ(columns.value(idFor('A')), (TimelineColumn{0, 1}));
    EXPECT_EQ(columns.value(idFor('B')), (TimelineColumn{0, 2}));
}

} // namespace
} // namespace kavel
