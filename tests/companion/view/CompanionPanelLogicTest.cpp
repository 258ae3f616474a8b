// The rules behind the companion window's pickers, project menu and week line.
#include "companion/model/CompanionTestSupport.h"
#include "companion/window/CompanionPanelLogic.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreSchedules.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
namespace L = CompanionPanelLogic;

TEST(CompanionPanelLogic, IntervalPickersStayBetweenTheirNeighbours)
{
    // Work 09:00–10:00, pause 10:00–10:15, work 10:15–11:00.
    const std::vector<CompanionInterval> day{interval(1, at(today, 9), at(today, 10)),
                                             interval(2, at(today, 10), at(today, 10, 15), true),
                                             interval(3, at(today, 10, 15), at(today, 11))};
    struct Row {
        const char* what;
        std::size_t index;
        bool start;
        Date requested;
        Date stored;
    };
    const Row rows[] = {
        {"pause start before the previous end", 1, true, at(today, 9, 30), at(today, 10)},
        {"first end past the pause's start", 0, false, at(today, 10, 20), at(today, 10)},
        {"last end later the same day", 2, false, at(today, 13), at(today, 13)},
        {"first start the day before", 0, true, at(today.addDays(-1), 9), at(today.addDays(-1), 9)},
        {"start after its own end", 2, true, at(today, 11, 30), at(today, 11)},
        {"end before its own start", 2, false, at(today, 10), at(today, 10, 15)},
        {"start within its limits", 1, true, at(today, 10, 5), at(today, 10, 5)},
    };
    for (const Row& row : rows) {
        const Date stored = row.start ? L::limitedStart(day, row.index, row.requested)
                                      : L::limitedEnd(day, row.index, row.requested);
        EXPECT_EQ(stored, row.stored) << row.what;
    }

    // An open interval: its start may move up to the new date itself, and it is given an end.
    const std::vector<CompanionInterval> open{interval(1, at(today, 9), at(today, 10)),
                                              interval(2, at(today, 10, 30), std::nullopt)};
    EXPECT_EQ(L::limitedStart(open, 1, at(today, 12)), at(today, 12));
    EXPECT_EQ(L::limitedStart(open, 1, at(today, 9, 30)), at(today, 10));
    EXPECT_EQ(L::limitedEnd(open, 1, at(today, 12)), at(today, 12));
    // When the previous interval is open, the new date is its own lower limit.
    const std::vector<CompanionInterval> twoOpen{interval(1, at(today, 9), std::nullopt),
                                                 interval(2, at(today, 10), at(today, 11))};
    EXPECT_EQ(L::limitedStart(twoOpen, 1, at(today, 8)), at(today, 8));
}

TEST(CompanionPanelLogic, ProjectsAreAppendedAsEscapedTokens)
{
    struct Row {
        QString references;
        QString name;
        QString result;
    };
    const Row rows[] = {
        {QStringLiteral("#[A]"), QStringLiteral("B"), QStringLiteral("#[A] #[B]")},
        {QString(), QStringLiteral("B"), QStringLiteral("#[B]")},
        {QString(), QStringLiteral("x]y"), QStringLiteral("#[x\\]y]")},
        {QStringLiteral(" "), QStringLiteral("a\\b"), QStringLiteral("  #[a\\\\b]")},
        {QStringLiteral("#[B]"), QStringLiteral("  Neue \n  Website "), QStringLiteral("#[B] #[Neue Website]")},
        {QStringLiteral("#[B]"), QStringLiteral("B"), QStringLiteral("#[B] #[B]")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(L::appendingProject(row.references, row.name), row.result) << row.name.toStdString();
}

TEST(CompanionPanelLogic, TheWeekCountsWorkdaysUpToTodayAndClearsOnlyUntouchedDays)
{
    // Wednesday 07:00, before the day's window: Monday and Tuesday miss their whole window,
    // today has nothing missing yet.
    StoreFixture f;
    auto store = f.make();
    ASSERT_EQ(Calendar::weekday(today), 4);
    const Date early = at(today, 7);
    EXPECT_EQ(L::completedWeek(*store, early), (L::WeekProgress{1, 3}));

    // A companion interval that touches today, even a pause, leaves it open.
    CompanionJournal journal;
    journal.sessions.push_back(reviewSession({interval(1, at(today, 6), at(today, 6, 30), true)}));
    storeCompanion(*store).setCompanionJournal(journal);
    EXPECT_EQ(L::completedWeek(*store, early), (L::WeekProgress{0, 3}));
    // One that ended before today's midnight does not.
    journal.sessions.front().intervals = {interval(1, at(today.addDays(-1), 22), at(today, 0))};
    storeCompanion(*store).setCompanionJournal(journal);
    EXPECT_EQ(L::completedWeek(*store, early), (L::WeekProgress{1, 3}));

    // Days without a work window count in neither number.
    storeCompanion(*store).setCompanionJournal(CompanionJournal{});
    storeSchedules(*store).setWorkingWeekdays({3, 4});
    EXPECT_EQ(L::completedWeek(*store, early), (L::WeekProgress{1, 2}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
