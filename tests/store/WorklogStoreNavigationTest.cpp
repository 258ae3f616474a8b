/*
 * Drives the store's navigation between days, weeks and multi-day views and watches its effect on
 * selection, editors, pending entries, week drafts and saving. A move first settles whatever is
 * being edited, and if that is refused, the view, the selected day and the way back stay as they
 * were. The way back is a single remembered date: entering a day from an overview sets it,
 * returning uses it up, and switching the view drops it. Answers to the keep-changes question are
 * queued in the fixture before the call that triggers it. The last tests cover the visible time
 * range and the blocks of the selected day.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "EditingTestSupport.h"

#include "store/WorklogSearchScope.h"
#include "timeline/model/WeekEntryDraft.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The tests rely on today being a Wednesday. The range test further down counts Sunday 8 March
// 2026 to the same week, which makes this 4 March and the Monday below 2 March.
const Date wednesday = dayKey(today);
const Date monday = dayKey(today.addDays(-2));

// Leaves an edit waiting for its debounced save, so that a save at once shows.
void editWithoutSaving(WorklogStore& store)
{
    WorklogDays days = store.allDays();
    days[wednesday].push_back(block(9, 1000, 1010));
    store.setDays(std::move(days));
    WorklogStoreProbe::schedulePersistence(store);
}

TEST(WorklogStoreNavigation, SelectingADaySettlesTheEditorSavesAndClearsTheEditingState)
{
    EditingFixture f({block(1, 540, 600)});
    int commits = 0;
    storeEditors(*f.store).setCommitActiveEditor([&] { ++commits; });
    storeNavigation(*f.store).setWeekReturnDate(monday);
    editWithoutSaving(*f.store);
    storeSelection(*f.store).setSelectedBlockID(numberedId(1));
    // Counted after the edit was scheduled but before its debounce ran out, so one more save can
    // only come from the navigation itself.
    const std::size_t saves = f.saves();

    // The selected day again still does all of it.
    storeNavigation(*f.store).selectDay(at(today, 15, 30));
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    // The editor must be committed at least once. How often the callback runs along the way is
    // left open.
    EXPECT_GE(commits, 1);
    EXPECT_EQ(f.saves(), saves + 1);
    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());
    // Selecting a day keeps the way back, unlike switching the view, so the user can look at other
    // days and still return to the overview.
    EXPECT_EQ(storeNavigation(*f.store).weekReturnDate(), monday);

    // Single days are stepped by the calendar: three days before Wednesday is Sunday 1 March, with
    // no skipping of days off.
    storeNavigation(*f.store).navigateDay(-3);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(today.addDays(-3)));
}

TEST(WorklogStoreNavigation, ViewChangesAreRefusedWithoutAChange)
{
    struct Guard {
        const char* name;
        std::function<void(EditingFixture&)> set;
    };
    const Guard guards[] = {
        {"data operation", [](EditingFixture& f) { storeDataOperations(*f.store).setDataOperationActive(true); }},
        {"quick capture", [](EditingFixture& f) { storeSheets(*f.store).setQuickCapturePresented(true); }},
        {"user keeps editing",
         [](EditingFixture& f) {
             // An entry that has been begun is an open change, so navigation has to ask first, and
             // the queued answers tell it to stay.
             storePendingChanges(*f.store).beginEntry(QStringLiteral("Neu"), 600, 630);
             f.asked.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::keepEditing};
         }},
    };
    for (const Guard& guard : guards) {
        SCOPED_TRACE(guard.name);
        EditingFixture f;
        storeNavigation(*f.store).setWeekReturnDate(monday);
        guard.set(f);
        // Taken after the guard is in place, so a save caused by setting it up is not counted
        // against the navigation.
        const std::size_t saves = f.saves();
        // Each of these calls aims at something other than the current state, such as Monday
        // instead of Wednesday or the week instead of the day, so a call that slips past the guard
        // shows in the checks below.
        storeNavigation(*f.store).selectDay(monday);
        storeNavigation(*f.store).navigatePeriod(1);
        storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
        storeNavigation(*f.store).setDayPresentation(DayPresentation::surrounding);
        storeNavigation(*f.store).enterWeekDay(monday, std::nullopt, std::nullopt);
        storeNavigation(*f.store).returnToWeek();
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
        EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
        EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::single);
        // returnToWeek clears this date when it succeeds, so its survival proves that the way back
        // was refused too.
        EXPECT_EQ(storeNavigation(*f.store).weekReturnDate(), monday);
        EXPECT_EQ(f.saves(), saves);
        f.asked.answers.clear();
    }
}

TEST(WorklogStoreNavigation, PeriodStepsFollowTheView)
{
    // Friday 6 March: the next working day is Monday 9 March, the previous one Thursday.
    const QDate friday(2026, 3, 6);
    struct Row {
        const char* name;
        TimelineMode mode;
        DayPresentation presentation;
        int steps;
        QDate expected;
        bool resetsScroll;
    };
    // Weeks move by seven days a step, so -2 leads 14 days back. The multi-day views move to the
    // neighbouring working day and look only at the direction: 1 and 5 both lead from Friday to
    // Monday 9 March.
    const Row rows[] = {
        {"day", TimelineMode::day, DayPresentation::single, 1, friday.addDays(1), false},
        {"day back", TimelineMode::day, DayPresentation::single, -1, friday.addDays(-1), false},
        {"week", TimelineMode::week, DayPresentation::single, 1, friday.addDays(7), true},
        {"two weeks back", TimelineMode::week, DayPresentation::single, -2, friday.addDays(-14), true},
        {"three days", TimelineMode::day, DayPresentation::surrounding, 1, QDate(2026, 3, 9), true},
        {"three days, however many steps", TimelineMode::day, DayPresentation::surrounding, 5, QDate(2026, 3, 9), true},
        {"upcoming, back", TimelineMode::day, DayPresentation::upcoming, -1, QDate(2026, 3, 5), true},
        {"no step", TimelineMode::day, DayPresentation::surrounding, 0, friday, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f;
        // The order matters. Selecting a day clears the selected block, and changing the
        // presentation resets the scroll offset, so the day and the view come first and the two
        // values to be watched are set last.
        storeNavigation(*f.store).selectDay(dayKey(friday));
        storeNavigation(*f.store).setTimelineMode(row.mode);
        storeNavigation(*f.store).setDayPresentation(row.presentation);
        storeNavigation(*f.store).setWeekScrollOffset(120);
        storeSelection(*f.store).setSelectedBlockID(numberedId(1));
        storeNavigation(*f.store).navigatePeriod(row.steps);
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), dayKey(row.expected));
        // The offset falls back to 0 where the shown period is replaced, but stays at 120 for
        // plain day steps and for a step of 0.
        EXPECT_EQ(storeNavigation(*f.store).weekScrollOffset(), row.resetsScroll ? 0 : 120);
        EXPECT_FALSE(storeSelection(*f.store).selectedBlockID()); // even a step of 0 selects the day anew
    }
}

TEST(WorklogStoreNavigation, SwitchingTheViewForgetsTheWayBackButTheSameViewDoesNothing)
{
    EditingFixture f;
    int commits = 0;
    storeEditors(*f.store).setCommitActiveEditor([&] { ++commits; });
    storeNavigation(*f.store).setWeekReturnDate(monday);
    storeNavigation(*f.store).setWeekScrollOffset(80);

    // Both calls name the view that is already shown. They have to return before settling the
    // editor, otherwise choosing the current view again would end the user's editing and lose the
    // way back.
    storeNavigation(*f.store).setTimelineMode(TimelineMode::day);
    storeNavigation(*f.store).setDayPresentation(DayPresentation::single);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(storeNavigation(*f.store).weekReturnDate(), monday);

    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    EXPECT_GE(commits, 1);
    EXPECT_FALSE(storeNavigation(*f.store).weekReturnDate());
    // Changing the mode keeps the scroll offset, whereas changing the presentation below sets it
    // to 0.
    EXPECT_EQ(storeNavigation(*f.store).weekScrollOffset(), 80);

    // The switch to the week has just cleared the date, so it is set again to show that a new
    // presentation clears it as well.
    storeNavigation(*f.store).setWeekReturnDate(monday);
    storeNavigation(*f.store).setDayPresentation(DayPresentation::upcoming);
    EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::upcoming);
    EXPECT_FALSE(storeNavigation(*f.store).weekReturnDate());
    EXPECT_EQ(storeNavigation(*f.store).weekScrollOffset(), 0);
}

TEST(WorklogStoreNavigation, AnEnteredDayReturnsToTheOverviewItCameFrom)
{
    // The labels checked below are German, so the language is fixed for the length of the test.
    ScopedLanguage language(AppLanguage::de);
    EditingFixture f({block(1, 540, 600)});

    // From the week: back to the week's Monday, in the week mode.
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    // The second argument names a block to expand and the third an open slot to fill. The test
    // uses one at a time and leaves the other empty.
    storeNavigation(*f.store).enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::single);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), numberedId(1));
    // What is remembered is the Monday of the shown week and not the Wednesday that was opened.
    EXPECT_EQ(storeNavigation(*f.store).weekReturnDate(), monday);
    EXPECT_EQ(storeNavigation(*f.store).overviewReturnLabel(), QStringLiteral("Zurück zur Woche"));
    storeNavigation(*f.store).returnToWeek();
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), monday);
    EXPECT_FALSE(storeNavigation(*f.store).weekReturnDate());
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());

    // From the three-day view around Monday: a slot opens a new entry, back restores the view.
    storeNavigation(*f.store).setTimelineMode(TimelineMode::day);
    // Monday is still selected from the return above, so the three-day view lies around Monday,
    // and that is the day the second return must lead to.
    storeNavigation(*f.store).setDayPresentation(DayPresentation::surrounding);
    // The open slot becomes a pending new entry. Wednesday needs at least one open slot at the
    // fixture's time, because front() must not be called on an empty list.
    storeNavigation(*f.store).enterWeekDay(wednesday, std::nullopt,
                                           storeDayQueries(*f.store).openSlots(wednesday, f.clock).front());
    EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::single);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storeNavigation(*f.store).overviewReturnLabel(), QStringLiteral("Zurück zur Dreitagesansicht"));
    // The new entry has to go first. As long as it is open, returning would have to settle it and
    // could be refused.
    storePendingChanges(*f.store).cancelPendingChange();
    storeNavigation(*f.store).returnToWeek();
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::surrounding);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), monday);

    // Without a way back the back button does nothing.
    storeNavigation(*f.store).returnToWeek();
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), monday);
}

TEST(WorklogStoreNavigation, AChangedWeekDraftIsSettledBeforeTheDayOpens)
{
    EditingFixture f({block(1, 540, 600)});
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    storeWeekDrafts(*f.store).beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    ASSERT_TRUE(storeWeekDrafts(*f.store).weekDraft());
    // A draft without changes would be closed without a question, so the title is altered to force
    // one.
    storeWeekDrafts(*f.store).weekDraft()->setTitle(QStringLiteral("Geändert"));

    // Keeping the edit must stop the move completely: one question, still the week, and the draft
    // with its typed title.
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeNavigation(*f.store).enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    ASSERT_TRUE(storeWeekDrafts(*f.store).weekDraft());
    EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft()->title(), QStringLiteral("Geändert"));

    f.asked.answers = {KeepChangesAnswer::discard};
    storeNavigation(*f.store).enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
    EXPECT_FALSE(storeWeekDrafts(*f.store).weekDraft());
    // Discarding drops only the draft. The stored block never received the typed title.
    EXPECT_EQ(f.day().front().title, block(1, 540, 600).title);
}

TEST(WorklogStoreNavigation, TheMultiDayRangeSpansWindowsAndWholeHoursOfBlocks)
{
    struct Row {
        const char* name;
        std::int64_t coreStart, coreEnd;
        std::vector<TimeBlock> blocks;
        MinuteRange expected;
    };
    // Blocks are rounded out to whole hours, the core window is not: in the first row 450 (07:30)
    // stays, while the block's end at 1090 (18:10) becomes 1140 (19:00). The range never gets
    // narrower than 480 to 1080. In the last row 415 (06:55) goes down to 360 and 1082 (18:02)
    // goes up to 1140.
    const Row rows[] = {
        {"window and a late block", 450, 960, {block(1, 1020, 1090)}, {450, 1140}},
        {"nothing wider than the default", 540, 960, {}, {480, 1080}},
        {"first and last minute", 540, 960, {block(1, 0, 20), block(2, 1430, 1440)}, {0, 1440}},
        {"blocks round outward", 540, 960, {block(1, 415, 425), block(2, 1081, 1082)}, {360, 1140}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.blocks);
        storeSchedules(*f.store).setCoreStartMinute(row.coreStart);
        storeSchedules(*f.store).setCoreEndMinute(row.coreEnd);
        EXPECT_EQ(storeNavigation(*f.store).visibleTimelineRange(), row.expected);
    }

    // The week pools all seven days; a free Sunday contributes its blocks but no window.
    EditingFixture f;
    // The only block lies on Sunday, away from the selected Wednesday, so it can widen the range
    // only if the whole week is looked at. Its end at 1310 (21:50) rounds up to 1320.
    f.store->setDays({{dayKey(QDate(2026, 3, 8)), {block(1, 1300, 1310)}}});
    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    EXPECT_EQ(storeNavigation(*f.store).visibleTimelineRange(), (MinuteRange{480, 1320}));
}

TEST(WorklogStoreNavigation, TheSelectedDaysBlocksAndTheDayID)
{
    EditingFixture f;
    EXPECT_EQ(f.store->dateID(at(QDate(2026, 3, 7), 23, 59)), QStringLiteral("2026-03-07"));
    // The year is padded to four digits, so 987 becomes 0987 and the ids of these days sort as
    // text in date order.
    EXPECT_EQ(f.store->dateID(at(QDate(987, 1, 2), 12)), QStringLiteral("0987-01-02"));

    EXPECT_TRUE(storeBlockEdits(*f.store).blocks().empty());
    // An empty search text matches every block of the day. Asking once before and once after the
    // change also shows that no earlier result is kept.
    EXPECT_TRUE(storeSearch(*f.store).search({}, WorklogSearchScope::today, std::nullopt, f.clock).empty());
    const std::size_t saves = f.saves();
    // The blocks are given out of order, and two share the same times. The result is sorted by
    // start, and the tie puts block 1 before block 2 although it was passed in later, so the input
    // order does not decide.
    storeBlockEdits(*f.store).setBlocks({block(3, 600, 660), block(2, 540, 600), block(1, 540, 600)});
    const std::vector<TimeBlock> expected{block(1, 540, 600), block(2, 540, 600), block(3, 600, 660)};
    EXPECT_EQ(storeBlockEdits(*f.store).blocks(), expected);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(wednesday), expected);
    EXPECT_EQ(storeSearch(*f.store).search({}, WorklogSearchScope::today, std::nullopt, f.clock).size(), 3u);
    // Setting the blocks directly is a bare change of data. It adds no undo step and does not save
    // by itself.
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
