#include "store/WorklogStore.h"

#include "EditingTestSupport.h"

#include "store/WorklogSearchScope.h"
#include "timeline/model/WeekEntryDraft.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const Date wednesday = dayKey(today);
const Date monday = dayKey(today.addDays(-2));

// Leaves an edit waiting for its debounced save, so that a save at once shows.
void editWithoutSaving(WorklogStore& store)
{
    WorklogDays days = store.days();
    days[wednesday].push_back(block(9, 1000, 1010));
    store.setDays(std::move(days));
    WorklogStoreProbe::schedulePersistence(store);
}

TEST(WorklogStoreNavigation, SelectingADaySettlesTheEditorSavesAndClearsTheEditingState)
{
    EditingFixture f({block(1, 540, 600)});
    int commits = 0;
    f.store->setCommitActiveEditor([&] { ++commits; });
    f.store->setWeekReturnDate(monday);
    editWithoutSaving(*f.store);
    f.store->setSelectedBlockID(numberedId(1));
    const std::size_t saves = f.saves();

    // The selected day again still does all of it.
    f.store->selectDay(at(today, 15, 30));
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_GE(commits, 1);
    EXPECT_EQ(f.saves(), saves + 1);
    EXPECT_FALSE(f.store->selectedBlockID());
    EXPECT_EQ(f.store->weekReturnDate(), monday);

    f.store->navigateDay(-3);
    EXPECT_EQ(f.store->selectedDate(), dayKey(today.addDays(-3)));
}

TEST(WorklogStoreNavigation, ViewChangesAreRefusedWithoutAChange)
{
    struct Guard {
        const char* name;
        std::function<void(EditingFixture&)> set;
    };
    const Guard guards[] = {
        {"data operation", [](EditingFixture& f) { f.store->setDataOperationActive(true); }},
        {"quick capture", [](EditingFixture& f) { f.store->setQuickCapturePresented(true); }},
        {"user keeps editing",
         [](EditingFixture& f) {
             f.store->beginEntry(QStringLiteral("Neu"), 600, 630);
             f.asked.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::keepEditing};
         }},
    };
    for (const Guard& guard : guards) {
        SCOPED_TRACE(guard.name);
        EditingFixture f;
        f.store->setWeekReturnDate(monday);
        guard.set(f);
        const std::size_t saves = f.saves();
        f.store->selectDay(monday);
        f.store->navigatePeriod(1);
        f.store->setTimelineMode(TimelineMode::week);
        f.store->setDayPresentation(DayPresentation::surrounding);
        f.store->enterWeekDay(monday, std::nullopt, std::nullopt);
        f.store->returnToWeek();
        EXPECT_EQ(f.store->selectedDate(), wednesday);
        EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
        EXPECT_EQ(f.store->dayPresentation(), DayPresentation::single);
        EXPECT_EQ(f.store->weekReturnDate(), monday);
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
        f.store->selectDay(dayKey(friday));
        f.store->setTimelineMode(row.mode);
        f.store->setDayPresentation(row.presentation);
        f.store->setWeekScrollOffset(120);
        f.store->setSelectedBlockID(numberedId(1));
        f.store->navigatePeriod(row.steps);
        EXPECT_EQ(f.store->selectedDate(), dayKey(row.expected));
        EXPECT_EQ(f.store->weekScrollOffset(), row.resetsScroll ? 0 : 120);
        EXPECT_FALSE(f.store->selectedBlockID()); // even a step of 0 selects the day anew
    }
}

TEST(WorklogStoreNavigation, SwitchingTheViewForgetsTheWayBackButTheSameViewDoesNothing)
{
    EditingFixture f;
    int commits = 0;
    f.store->setCommitActiveEditor([&] { ++commits; });
    f.store->setWeekReturnDate(monday);
    f.store->setWeekScrollOffset(80);

    f.store->setTimelineMode(TimelineMode::day);
    f.store->setDayPresentation(DayPresentation::single);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(f.store->weekReturnDate(), monday);

    f.store->setTimelineMode(TimelineMode::week);
    EXPECT_GE(commits, 1);
    EXPECT_FALSE(f.store->weekReturnDate());
    EXPECT_EQ(f.store->weekScrollOffset(), 80);

    f.store->setWeekReturnDate(monday);
    f.store->setDayPresentation(DayPresentation::upcoming);
    EXPECT_EQ(f.store->dayPresentation(), DayPresentation::upcoming);
    EXPECT_FALSE(f.store->weekReturnDate());
    EXPECT_EQ(f.store->weekScrollOffset(), 0);
}

TEST(WorklogStoreNavigation, AnEnteredDayReturnsToTheOverviewItCameFrom)
{
    ScopedLanguage language(AppLanguage::de);
    EditingFixture f({block(1, 540, 600)});

    // From the week: back to the week's Monday, in the week mode.
    f.store->setTimelineMode(TimelineMode::week);
    f.store->enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
    EXPECT_EQ(f.store->dayPresentation(), DayPresentation::single);
    EXPECT_EQ(f.store->selectedDate(), wednesday);
    EXPECT_EQ(f.store->expandedBlockID(), numberedId(1));
    EXPECT_EQ(f.store->weekReturnDate(), monday);
    EXPECT_EQ(f.store->overviewReturnLabel(), QStringLiteral("Zurück zur Woche"));
    f.store->returnToWeek();
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
    EXPECT_EQ(f.store->selectedDate(), monday);
    EXPECT_FALSE(f.store->weekReturnDate());
    EXPECT_FALSE(f.store->expandedBlockID());

    // From the three-day view around Monday: a slot opens a new entry, back restores the view.
    f.store->setTimelineMode(TimelineMode::day);
    f.store->setDayPresentation(DayPresentation::surrounding);
    f.store->enterWeekDay(wednesday, std::nullopt, f.store->openSlots(wednesday, f.clock).front());
    EXPECT_EQ(f.store->dayPresentation(), DayPresentation::single);
    ASSERT_TRUE(f.store->pendingChange());
    EXPECT_EQ(f.store->overviewReturnLabel(), QStringLiteral("Zurück zur Dreitagesansicht"));
    f.store->cancelPendingChange();
    f.store->returnToWeek();
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
    EXPECT_EQ(f.store->dayPresentation(), DayPresentation::surrounding);
    EXPECT_EQ(f.store->selectedDate(), monday);

    // Without a way back the back button does nothing.
    f.store->returnToWeek();
    EXPECT_EQ(f.store->selectedDate(), monday);
}

TEST(WorklogStoreNavigation, AChangedWeekDraftIsSettledBeforeTheDayOpens)
{
    EditingFixture f({block(1, 540, 600)});
    f.store->setTimelineMode(TimelineMode::week);
    f.store->beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    ASSERT_TRUE(f.store->weekDraft());
    f.store->weekDraft()->setTitle(QStringLiteral("Geändert"));

    f.asked.answers = {KeepChangesAnswer::keepEditing};
    f.store->enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::week);
    ASSERT_TRUE(f.store->weekDraft());
    EXPECT_EQ(f.store->weekDraft()->title(), QStringLiteral("Geändert"));

    f.asked.answers = {KeepChangesAnswer::discard};
    f.store->enterWeekDay(wednesday, numberedId(1), std::nullopt);
    EXPECT_EQ(f.store->timelineMode(), TimelineMode::day);
    EXPECT_FALSE(f.store->weekDraft());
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
    const Row rows[] = {
        {"window and a late block", 450, 960, {block(1, 1020, 1090)}, {450, 1140}},
        {"nothing wider than the default", 540, 960, {}, {480, 1080}},
        {"first and last minute", 540, 960, {block(1, 0, 20), block(2, 1430, 1440)}, {0, 1440}},
        {"blocks round outward", 540, 960, {block(1, 415, 425), block(2, 1081, 1082)}, {360, 1140}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.blocks);
        f.store->setCoreStartMinute(row.coreStart);
        f.store->setCoreEndMinute(row.coreEnd);
        EXPECT_EQ(f.store->visibleTimelineRange(), row.expected);
    }

    // The week pools all seven days; a free Sunday contributes its blocks but no window.
    EditingFixture f;
    f.store->setDays({{dayKey(QDate(2026, 3, 8)), {block(1, 1300, 1310)}}});
    f.store->setTimelineMode(TimelineMode::week);
    EXPECT_EQ(f.store->visibleTimelineRange(), (MinuteRange{480, 1320}));
}

TEST(WorklogStoreNavigation, TheSelectedDaysBlocksAndTheDayID)
{
    EditingFixture f;
    EXPECT_EQ(f.store->dateID(at(QDate(2026, 3, 7), 23, 59)), QStringLiteral("2026-03-07"));
    EXPECT_EQ(f.store->dateID(at(QDate(987, 1, 2), 12)), QStringLiteral("0987-01-02"));

    EXPECT_TRUE(f.store->blocks().empty());
    EXPECT_TRUE(f.store->search({}, WorklogSearchScope::today, std::nullopt, f.clock).empty());
    const std::size_t saves = f.saves();
    f.store->setBlocks({block(3, 600, 660), block(2, 540, 600), block(1, 540, 600)});
    const std::vector<TimeBlock> expected{block(1, 540, 600), block(2, 540, 600), block(3, 600, 660)};
    EXPECT_EQ(f.store->blocks(), expected);
    EXPECT_EQ(f.store->blocks(wednesday), expected);
    EXPECT_EQ(f.store->search({}, WorklogSearchScope::today, std::nullopt, f.clock).size(), 3u);
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
