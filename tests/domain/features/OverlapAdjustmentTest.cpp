#include "domain/features/OverlapAdjustment.h"
#include "domain/features/PendingChange.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TimeBlock block(std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged,
                QUuid id = QUuid::createUuid())
{
    TimeBlock b;
    b.id = id;
    b.title = QStringLiteral("entry");
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

TEST(OverlapAdjustment, KeepsWhatLiesOutsideTheCandidateWhateverItsLength)
{
    struct Case {
        MinuteRange existing;
        MinuteRange candidate;
        std::optional<std::vector<MinuteRange>> remaining; // none: not planned at all
    };
    const Case cases[] = {
        {{540, 600}, {570, 630}, std::vector<MinuteRange>{{540, 570}}},
        {{540, 720}, {600, 660}, std::vector<MinuteRange>{{540, 600}, {660, 720}}},
        {{600, 630}, {540, 720}, std::vector<MinuteRange>{}},
        {{540, 600}, {540, 600}, std::vector<MinuteRange>{}},
        {{539, 600}, {540, 600}, std::vector<MinuteRange>{{539, 540}}},
        {{540, 601}, {540, 600}, std::vector<MinuteRange>{{600, 601}}},
        {{539, 601}, {540, 600}, std::vector<MinuteRange>{{539, 540}, {600, 601}}},
        {{480, 540}, {540, 600}, std::nullopt}, // touching before
        {{600, 660}, {540, 600}, std::nullopt}, // touching after
        {{400, 450}, {540, 600}, std::nullopt},
    };
    for (const Case& c : cases) {
        const TimeBlock existing = block(c.existing.lower, c.existing.upper);
        const auto plan =
            OverlapAdjustment::plan({existing}, block(c.candidate.lower, c.candidate.upper));
        if (!c.remaining) {
            EXPECT_TRUE(plan.empty()) << c.existing.lower << "-" << c.existing.upper;
            continue;
        }
        ASSERT_EQ(plan.size(), 1u) << c.existing.lower << "-" << c.existing.upper;
        EXPECT_EQ(plan[0].original, existing);
        EXPECT_EQ(plan[0].id(), existing.id);
        EXPECT_EQ(plan[0].remaining, *c.remaining) << c.existing.lower << "-" << c.existing.upper;
    }
}

TEST(OverlapAdjustment, PlansEveryOtherKindInBlockOrderButNeverTheEditedBlock)
{
    const QUuid low("{0A000000-0000-4000-8000-000000000000}");
    const QUuid high("{0B000000-0000-4000-8000-000000000000}");
    TimeBlock candidate = block(540, 660);
    const TimeBlock oldSelf = block(500, 560, BlockKind::logged, candidate.id);
    const TimeBlock pause = block(600, 620, BlockKind::pause);
    const TimeBlock meetingLong = block(550, 700, BlockKind::calendar);
    const TimeBlock sameHigh = block(550, 600, BlockKind::planned, high);
    const TimeBlock sameLow = block(550, 600, BlockKind::logged, low);

    const auto plan = OverlapAdjustment::plan({pause, meetingLong, oldSelf, sameHigh, sameLow}, candidate);
    std::vector<QUuid> ids;
    for (const OverlapAdjustment& a : plan)
        ids.push_back(a.id());
    EXPECT_EQ(ids, (std::vector<QUuid>{low, high, meetingLong.id, pause.id}));
    EXPECT_EQ(plan[2].remaining, (std::vector<MinuteRange>{{660, 700}}));
}

TEST(OverlapAdjustment, ACandidateWithoutLengthSplitsOnlyABlockItLiesInside)
{
    const TimeBlock around = block(500, 700);
    const auto plan = OverlapAdjustment::plan({around}, block(600, 600));
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].original, around);
    EXPECT_EQ(plan[0].remaining, (std::vector<MinuteRange>{{500, 600}, {600, 700}}));
    // At either edge of a block it only touches it.
    EXPECT_TRUE(OverlapAdjustment::plan({around}, block(500, 500)).empty());
    EXPECT_TRUE(OverlapAdjustment::plan({around}, block(700, 700)).empty());
}

TEST(OverlapAdjustment, AReversedCandidateOrAnEmptyDayPlansNothing)
{
    // Trimming around it would hand back rests that overlap each other.
    EXPECT_TRUE(OverlapAdjustment::plan({block(500, 700)}, block(650, 550)).empty());
    EXPECT_TRUE(OverlapAdjustment::plan({}, block(540, 600)).empty());
}

TEST(PendingChange, NewnessIdentityAndEqualityCoverEveryField)
{
    const TimeBlock candidate = block(540, 600);
    PendingChange fresh{Date{1000}, std::nullopt, candidate, std::nullopt, std::nullopt};
    EXPECT_TRUE(fresh.isNew());
    EXPECT_EQ(fresh.id(), candidate.id);

    PendingChange edit = fresh;
    edit.original = candidate;
    EXPECT_FALSE(edit.isNew());

    const auto differs = [&](auto change) {
        PendingChange other = fresh;
        change(other);
        return !(other == fresh);
    };
    EXPECT_TRUE(differs([](PendingChange& p) { p.day = Date{1001}; }));
    EXPECT_TRUE(differs([&](PendingChange& p) { p.original = candidate; }));
    EXPECT_TRUE(differs([](PendingChange& p) { p.candidate.title = QStringLiteral("other"); }));
    EXPECT_TRUE(differs([](PendingChange& p) { p.placementHint = QStringLiteral("moved"); }));
    EXPECT_TRUE(differs([](PendingChange& p) { p.splitOriginal = block(500, 700); }));
    EXPECT_FALSE(differs([](PendingChange&) {}));
}

} // namespace
} // namespace kavel
