/*
 * Checks which past blocks are offered again as recent activities, and in what order. The fixture
 * pins the current time to 10:30:45 on 10 March 2025 in Berlin, so "today" and "before now" are
 * the same on every run. Tests build a WorklogDays map from day keys to blocks and pass it through
 * suggest to RecentActivity::suggestions. They cover the filtering of blocks, the sorting, the
 * merging of equal titles and the computed length.
 */
#include "domain/models/RecentActivity.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

class RecentActivityTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, and today and now use calendar
    // and todayDate, so these two must stay first.
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const QDate todayDate{2025, 3, 10};
    const Date today = calendar.startOfDay(todayDate);
    const Date now = calendar.dateAt(todayDate, 10, 30, 45); // current minute 630

    // Steps in calendar days and then takes the start of that day. Adding multiples of 24 hours
    // would miss midnight for dayKey(30), which lies past the change to summer time on 30 March.
    Date dayKey(int offset) const { return calendar.startOfDay(todayDate.addDays(offset)); }

    static TimeBlock block(const QString& title, std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
    {
        TimeBlock b;
        b.id = QUuid::createUuid();
        b.title = title;
        b.startMinute = start;
        b.endMinute = end;
        b.kind = kind;
        return b;
    }

    std::vector<RecentActivity> suggest(const WorklogDays& days, std::int64_t limit = 5) const
    {
        return RecentActivity::suggestions(days, now, calendar, limit);
    }

    static QStringList titles(const std::vector<RecentActivity>& list)
    {
        QStringList out;
        for (const RecentActivity& a : list)
            out.append(a.title);
        return out;
    }
};

TEST_F(RecentActivityTest, ALimitBelowOneGivesNothing)
{
    const WorklogDays days = {{dayKey(-1), {block(u"Work"_s, 60, 120)}}};
    EXPECT_TRUE(suggest(days, 0).empty());
    EXPECT_TRUE(suggest(days, -3).empty());
    EXPECT_EQ(suggest(days, 1).size(), 1u);
}

TEST_F(RecentActivityTest, TakesFromTodayOnlyWhatStartedBeforeTheCurrentMinuteAndNeverFromLaterDays)
{
    // The start must lie strictly before minute 630, so 600 qualifies and 630 does not. The end
    // may lie ahead: the running block ends at 700 and therefore precedes the one that ended at
    // 540.
    const WorklogDays days = {
        {today, {block(u"starts now"_s, 630, 660), block(u"later today"_s, 700, 720), block(u"running"_s, 600, 700),
                 block(u"this morning"_s, 480, 540)}},
        {dayKey(1), {block(u"tomorrow"_s, 0, 30)}},
        {dayKey(30), {block(u"next month"_s, 0, 30)}},
    };
    EXPECT_EQ(titles(suggest(days)), (QStringList{u"running"_s, u"this morning"_s}));
}

TEST_F(RecentActivityTest, OrdersByNewestDayThenLatestEndThenLatestStartThenIdText)
{
    TimeBlock tieA = block(u"tie A"_s, 100, 200);
    TimeBlock tieB = block(u"tie B"_s, 100, 200);
    // The two blocks have equal times, so the text of their ids decides, 0 before B. The day lists
    // tie B first, so keeping the input order would fail.
    tieA.id = QUuid::fromString(u"00000000-0000-0000-0000-00000000000A");
    tieB.id = QUuid::fromString(u"B0000000-0000-0000-0000-000000000000");
    const WorklogDays days = {
        {dayKey(-400), {block(u"last year"_s, 0, 10)}},
        {dayKey(-2), {tieB, block(u"short late start"_s, 190, 200), tieA, block(u"ends last"_s, 0, 900)}},
        {dayKey(-1), {block(u"yesterday"_s, 0, 10)}},
    };
    EXPECT_EQ(titles(suggest(days, 10)),
              (QStringList{u"yesterday"_s, u"ends last"_s, u"short late start"_s, u"tie A"_s, u"tie B"_s, u"last year"_s}));
    // The limit cuts the list after sorting and keeps the front of it.
    EXPECT_EQ(titles(suggest(days, 3)), (QStringList{u"yesterday"_s, u"ends last"_s, u"short late start"_s}));
}

TEST_F(RecentActivityTest, SuggestsOnlyRealLoggedWorkWithATitleAndALength)
{
    TimeBlock linked = block(u"linked copy"_s, 10, 20);
    linked.sourceCalendarIdentifier = u"cal"_s;
    linked.sourceEventIdentifier = u"event"_s;
    linked.calendarLinkState = CalendarLinkState::linked;
    // Keeps both source identifiers and differs in its link state, which shows that a detached
    // copy counts as logged work while a linked one does not.
    TimeBlock detached = linked;
    detached.id = QUuid::createUuid();
    detached.title = u"detached copy"_s;
    detached.calendarLinkState = CalendarLinkState::detached;
    const WorklogDays days = {{dayKey(-1),
                               {block(u"planned"_s, 0, 60, BlockKind::planned), block(u"pause"_s, 0, 60, BlockKind::pause),
                                block(u"calendar"_s, 0, 60, BlockKind::calendar), linked, detached,
                                block(u"empty"_s, 300, 300), block(u"backwards"_s, 300, 200), block(u" \t\u00a0\n"_s, 0, 60),
                                block(u"  Spaced\n"_s, 0, 45)}}};
    const std::vector<RecentActivity> got = suggest(days, 10);
    EXPECT_EQ(titles(got), (QStringList{u"Spaced"_s, u"detached copy"_s}));
    ASSERT_EQ(got.size(), 2u);
    // The title comes back trimmed. This block ends at 45 and the detached copy at 20, so it is
    // first.
    EXPECT_EQ(got[0], (RecentActivity{days.begin()->second.back().id, u"Spaced"_s, QString(), 45}));
}

TEST_F(RecentActivityTest, MergesTitlesThatDifferInLetterCaseOrInSpacingInsideReferenceNames)
{
    // Differs from the older block in letter case and in the spacing inside #[...], and neither
    // keeps them apart. The entry that ends last, at 620, supplies id, title, note and length,
    // although the older block comes first in the list.
    TimeBlock newest = block(u"Review #[ Alpha  One ] with @[Bo]"_s, 600, 620);
    newest.note = u"first note"_s;
    TimeBlock older = block(u"REVIEW #[alpha one] WITH @[bo]"_s, 500, 520);
    older.note = u"other note"_s;
    const WorklogDays days = {{dayKey(-1), {older, newest, block(u"Review  #[Alpha One] with @[Bo]"_s, 400, 420),
                                            block(u"Review #[Alpha One] with #[Bo]"_s, 300, 320)}}};
    const std::vector<RecentActivity> got = suggest(days);
    // Plain-text spacing and the reference's kind still count.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (RecentActivity{newest.id, newest.title, u"first note"_s, 20}));
    EXPECT_EQ(got[1].title, u"Review  #[Alpha One] with @[Bo]"_s);
    EXPECT_EQ(got[2].title, u"Review #[Alpha One] with #[Bo]"_s);
}

TEST_F(RecentActivityTest, LengthsOfStoredMinutesNoDayHoldsSaturate)
{
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // The length max - min does not fit into 64 bits and must stop at max. For the reversed block
    // a wrapping subtraction would give 1, so a wrapped difference would let it through as a real
    // length.
    const WorklogDays days = {{dayKey(-1), {block(u"huge"_s, min, max), block(u"reversed"_s, max, min)}}};
    const std::vector<RecentActivity> got = suggest(days);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].duration, max);
}

} // namespace
} // namespace kavel
