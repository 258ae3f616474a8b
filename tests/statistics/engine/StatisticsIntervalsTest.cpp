// The minute arithmetic of the calculation and the orders of its lists, as pure functions.
#include "statistics/engine/StatisticsEngine.h"

#include "StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::entry;
using Ranges = std::vector<MinuteRange>;

// Ids are lower case: a title with `#[a]` or `#[A]` gives the id `#a`.
const QString tagA = QStringLiteral("#a");
const QString tagB = QStringLiteral("#b");

// Ranges are half-open: `upper` is the first minute outside, so [540, 570) and [570, 600) touch
// without sharing a minute.
void PrintTo(const MinuteRange& r, std::ostream* os) { *os << '[' << r.lower << ", " << r.upper << ')'; }

// A query that differs from a fresh one in its allocation and tag filters. No allocation means no
// such filter. The date is arbitrary, as the function under test takes the blocks of a single day
// and no date.
StatisticsQuery allocatedTo(std::optional<QString> allocation, std::set<QString> tags = {})
{
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.allocationID = std::move(allocation);
    q.tagIDs = std::move(tags);
    return q;
}

// The blocks of one day, the query, the ids of the tags that count as projects, and the ranges
// expected. The ranges are compared as a list, so a missing cut or another order fails even where
// the total of minutes is right.
struct SelectionCase {
    const char* name;
    std::vector<TimeBlock> blocks;
    StatisticsQuery query;
    std::set<QString> projects;
    Ranges selected;
};

// The start and end of each block cut the day into segments, and a segment is selected as a whole
// or not at all. With work from 540 to 600 and a pause from 570 to 585 the cuts are 540, 570, 585
// and 600, and the middle segment falls to the pause. Neighbours stay separate even when both are
// selected.
TEST(StatisticsIntervals, SelectedSegmentsFollowTheSegmentRule)
{
    const StatisticsQuery all = allocatedTo(std::nullopt);
    // The tag filter needs one matching block in a segment, while the allocation looks at the
    // other work there too. With `#x` from 540 to 600 and `#a` from 570 to 630, filtered by `#x`:
    // 540 to 570 has no project and is unassigned, 570 to 600 has one block with a project and one
    // without and is ambiguous, and 600 to 630 has no match. So `$ambiguous` selects just 570 to
    // 600.
    const std::vector<SelectionCase> cases{
        {"no blocks", {}, all, {}, {}},
        {"a pause inside logged work", {entry(u"w"_s, 540, 600), entry(u"p"_s, 570, 585, BlockKind::pause)}, all, {},
         {{540, 570}, {585, 600}}},
        {"overlapping work is cut, not merged", {entry(u"w"_s, 540, 600), entry(u"v"_s, 570, 630)}, all, {},
         {{540, 570}, {570, 600}, {600, 630}}},
        {"a calendar copy or a planned block selects nothing",
         {entry(u"c"_s, 540, 600, BlockKind::calendar), entry(u"p"_s, 600, 660, BlockKind::planned)}, all, {}, {}},
        {"but it cuts segments", {entry(u"w"_s, 540, 600), entry(u"c"_s, 550, 560, BlockKind::calendar)}, all, {},
         {{540, 550}, {550, 560}, {560, 600}}},
        {"blocks beyond the day are clamped", {entry(u"w"_s, -30, 60), entry(u"v"_s, 1380, 1500)}, all, {},
         {{0, 60}, {1380, 1440}}},
        {"a non-matching pause still takes its minutes",
         {entry(u"#[x] w"_s, 540, 600), entry(u"p"_s, 540, 570, BlockKind::pause)},
         allocatedTo(std::nullopt, {u"#x"_s}), {}, {{570, 600}}},
        {"a non-matching block alone counts nothing", {entry(u"w"_s, 540, 600)}, allocatedTo(std::nullopt, {u"#x"_s}),
         {}, {}},
        {"one matching block is enough; the other's project makes it ambiguous",
         {entry(u"#[x] w"_s, 540, 600), entry(u"#[a] v"_s, 570, 630)}, allocatedTo(u"$ambiguous"_s, {u"#x"_s}),
         {tagA}, {{570, 600}}},
        {"A and B disagree", {entry(u"#[a]"_s, 540, 600), entry(u"#[b]"_s, 540, 600)}, allocatedTo(tagA), {tagA, tagB},
         {}},
        {"A and untagged disagree", {entry(u"#[a]"_s, 540, 600), entry(u"w"_s, 570, 600)}, allocatedTo(tagA),
         {tagA, tagB}, {{540, 570}}},
        {"two blocks of A agree", {entry(u"#[a] one"_s, 540, 600), entry(u"#[A] two"_s, 540, 600)}, allocatedTo(tagA),
         {tagA}, {{540, 600}}},
        {"a tag that is no project is unassigned", {entry(u"#[b]"_s, 540, 600), entry(u"#[a]"_s, 600, 660)},
         allocatedTo(u"$unassigned"_s), {tagA}, {{540, 600}}},
        {"ambiguous is exactly where they disagree", {entry(u"#[a]"_s, 540, 600), entry(u"#[b]"_s, 570, 630)},
         allocatedTo(u"$ambiguous"_s), {tagA, tagB}, {{570, 600}}},
        {"without project tags a project filter selects nothing", {entry(u"#[a]"_s, 540, 600)}, allocatedTo(tagA), {},
         {}},
        {"and unassigned selects all matched work", {entry(u"#[a]"_s, 540, 600), entry(u"#[b]"_s, 570, 630)},
         allocatedTo(u"$unassigned"_s), {}, {{540, 570}, {570, 600}, {600, 630}}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatisticsEngine::selectedIntervals(c.blocks, c.query, c.projects), c.selected);
    }
}

TEST(StatisticsIntervals, UnionCountsEveryCoveredMinuteOnce)
{
    struct Case {
        const char* name;
        Ranges ranges;
        std::int64_t minutes;
    };
    // The unsorted case in numbers: 0 to 30 contains 10 to 20, then 25 to 40 adds the 10 minutes
    // after 30, and 50 to 50 adds none, which makes 40. Nothing is clamped to the day here, unlike
    // in the selection: -30 to 60 counts 90. A reversed range counts 0 and never takes minutes
    // away.
    const std::vector<Case> cases{
        {"nothing", {}, 0},
        {"touching", {{0, 10}, {10, 20}}, 20},
        {"contained", {{0, 60}, {10, 20}}, 60},
        {"in any order, with an empty range", {{50, 50}, {25, 40}, {10, 20}, {0, 30}}, 40},
        {"a range below minute 0 counts whole", {{-30, 60}}, 90},
        {"and covers a later one", {{0, 10}, {-30, 60}}, 90},
        {"reversed ranges are empty", {{60, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatisticsEngine::unionMinutes(c.ranges), c.minutes);
    }
}

TEST(StatisticsIntervals, ClippingToAWindowAndAnEnd)
{
    const std::vector<TimeBlock> blocks{entry(u"a"_s, 500, 700), entry(u"b"_s, 560, 570), entry(u"c"_s, 700, 800),
                                        entry(u"reversed"_s, 590, 550)};
    // The block from 500 to 700 is cut to the whole window, the one from 560 to 570 stays as it
    // is, and the one starting at 700 drops out. The reversed block gives nothing although both
    // its ends lie in the window. The two ranges left overlap and are not merged, so adding their
    // lengths would count 560 to 570 twice.
    EXPECT_EQ(StatisticsEngine::windowClipping(blocks, {540, 600}), (Ranges{{540, 600}, {560, 570}}));

    // Clipping to an end also cuts what lies before minute 0: -10 to 30 becomes 0 to 30. An end of
    // 600 shortens 570 to 630 to 570 to 600 and drops the segment from 1400, and an end of 0
    // leaves nothing, not an empty range.
    const Ranges segments{{-10, 30}, {570, 630}, {1400, 1440}};
    EXPECT_EQ(StatisticsEngine::endClipping(segments, 0), Ranges{});
    EXPECT_EQ(StatisticsEngine::endClipping(segments, 1440), (Ranges{{0, 30}, {570, 630}, {1400, 1440}}));
    EXPECT_EQ(StatisticsEngine::endClipping(segments, 600), (Ranges{{0, 30}, {570, 600}}));
}

TEST(StatisticsOrderings, AllocationsByMinutesThenId)
{
    // Three allocations share 30 minutes, so their ids decide. `#` sorts before `$` as text, which
    // puts a project ahead of `$ambiguous` and `$unassigned` when the minutes are equal. The tie
    // has to be settled by the comparison itself, since std::sort does not keep the given order of
    // equal elements.
    std::vector<StatisticsAllocation> list{{u"$unassigned"_s, {}, 30}, {u"$ambiguous"_s, {}, 30}, {u"#z"_s, {}, 30},
                                           {u"#a"_s, {}, 5}, {u"#big"_s, {}, 31}};
    std::sort(list.begin(), list.end(), StatisticsEngine::allocationComesBefore);
    EXPECT_EQ(test::allocationsOf(list),
              (std::vector<std::pair<QString, std::int64_t>>{
                  {u"#big"_s, 31}, {u"#z"_s, 30}, {u"$ambiguous"_s, 30}, {u"$unassigned"_s, 30}, {u"#a"_s, 5}}));
}

TEST(StatisticsOrderings, EntriesLatestDayFirstThenInBlockOrder)
{
    const Date monday = test::berlinCalendar.startOfDay(QDate(2026, 3, 2));
    const Date tuesday = test::berlinCalendar.startOfDay(QDate(2026, 3, 3));
    TimeBlock early = entry(u"early"_s, 0, 30);
    TimeBlock shorter = entry(u"shorter"_s, 540, 560);
    TimeBlock longer = entry(u"longer"_s, 540, 600);
    // The same day, start and end as `longer`, so the id is what is left to tell them apart.
    TimeBlock twin = longer;
    twin.id = test::numberedId(0); // smaller id text than every block made
    std::vector<StatisticsEntry> list{{monday, early, 0, {}, {}}, {tuesday, longer, 0, {}, {}},
                                      {tuesday, shorter, 0, {}, {}}, {tuesday, twin, 0, {}, {}},
                                      {monday, shorter, 0, {}, {}}};
    // Within Tuesday the start is 540 for all three entries, so the end comes next: `shorter` ends
    // at 560 and goes first. Monday's entries follow although `early` starts at minute 0, because
    // the day weighs more than the time.
    std::sort(list.begin(), list.end(), StatisticsEngine::entryComesBefore);
    std::vector<std::pair<Date, QUuid>> order;
    for (const StatisticsEntry& e : list)
        order.emplace_back(e.day, e.block.id);
    EXPECT_EQ(order, (std::vector<std::pair<Date, QUuid>>{{tuesday, shorter.id},
                                                          {tuesday, twin.id},
                                                          {tuesday, longer.id},
                                                          {monday, early.id},
                                                          {monday, shorter.id}}));
}

TEST(StatisticsOrderings, ReferenceTotalsByMinutesThenReferenceId)
{
    const auto total = [](ReferenceKind kind, const char* name, std::int64_t minutes) {
        StatisticsReferenceTotal t;
        t.reference = {kind, QString::fromUtf8(name)};
        t.minutes = minutes;
        return t;
    };
    // Equal minutes are ordered by id, not by the name as written: `  alpha ` becomes `#alpha`,
    // without the blanks around it. The sign is part of the id and `#` sorts before `@`, so Ann
    // comes after Zeta.
    std::vector<StatisticsReferenceTotal> list{total(ReferenceKind::person, "Ann", 30),
                                               total(ReferenceKind::project, "Zeta", 30),
                                               total(ReferenceKind::project, "  alpha ", 30),
                                               total(ReferenceKind::project, "Beta", 45)};
    std::sort(list.begin(), list.end(), StatisticsEngine::referenceTotalComesBefore);
    QStringList ids;
    for (const StatisticsReferenceTotal& t : list)
        ids << t.reference.id();
    EXPECT_EQ(ids, (QStringList{u"#beta"_s, u"#alpha"_s, u"#zeta"_s, u"@ann"_s}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
