/*
 * Exercises a worklog store's demo generation, demo reset, startup offer, introduction, carry-over
 * from practice and day reset. Each case builds stores through StoreFixture, whose persistence,
 * backup and scheduler doubles record writes and let time be advanced by hand. The store is
 * reached through accessors such as storeDemo and storeSchedules, which give separate views of the
 * same state, so a call through one is checked through others. Stores made from one fixture share
 * its persistence record, and several cases rely on that to show that demo stores write nothing.
 * The practice and calendar cases add fixtures whose setup has to run before the action under
 * test.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreDemo.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePractice.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "store/WorklogStoreUndo.h"

#include "store/StoreTestSupport.h"

#include "calendar/model/CalendarConnectionReader.h"
#include "calendar/model/CalendarTestDoubles.h"
#include "onboarding/model/OnboardingState.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Titles and durations: the generator gives templates fresh ids on every run.
std::vector<std::pair<QString, std::int64_t>> templateShapes(const std::vector<QuickTemplate>& templates)
{
    // Drops the ids, so comparing two results still checks the number of templates, their order,
    // their titles and their durations.
    std::vector<std::pair<QString, std::int64_t>> shapes;
    for (const QuickTemplate& t : templates)
        shapes.emplace_back(t.title, t.duration);
    return shapes;
}

// Generation is refused on a store made without the demo flag and leaves its snapshot unchanged.
// On demo stores the same time and seed give equal days, while a different seed gives different
// ones. One of the two stores is altered first, so equality also shows that earlier state does not
// leak into the result.
TEST(WorklogStoreDemo, GeneratedDataAreReproducibleAndStartFromDefaultSettings)
{
    StoreFixture f;
    auto own = f.make();
    const WorklogSnapshot ownBefore = storeSaving(*own).snapshot();
    EXPECT_FALSE(storeDemo(*own).generateDemoData(at(today, 9), 7));
    EXPECT_TRUE(storeSaving(*own).snapshot() == ownBefore);

    auto demo = f.make(WorklogInitialContent::empty, true);
    auto again = f.make(WorklogInitialContent::empty, true);
    // Whatever the demo window was left with goes.
    storeSchedules(*demo).setCoreStartMinute(420);
    // Weekday numbers start with Sunday as 1, so this leaves Monday and Tuesday; the default
    // checked below, 2 to 6, is Monday to Friday.
    storeSchedules(*demo).setWorkingWeekdays(std::set<std::int64_t>{2, 3});
    storeReferences(*demo).setReferenceStyles({{QStringLiteral("#x"), ReferenceStyle{ReferenceColorToken::blue}}});
    storeBanners(*demo).setStatusMessage(QStringLiteral("alt"));
    editDay(*demo, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    // Without a recorded step here, the later check that generation empties the undo stack would
    // pass trivially.
    ASSERT_FALSE(WorklogStoreProbe::undoStack(*demo).empty());

    const Date now = at(today, 9);
    ASSERT_TRUE(storeDemo(*demo).generateDemoData(now, 42));
    ASSERT_TRUE(storeDemo(*again).generateDemoData(now, 42));
    EXPECT_EQ(demo->allDays(), again->allDays());
    EXPECT_EQ(templateShapes(storeTemplates(*demo).quickTemplates()),
              templateShapes(storeTemplates(*again).quickTemplates()));
    EXPECT_FALSE(demo->allDays().empty());
    EXPECT_EQ(storeDemo(*demo).demoReferenceDate(), now);
    ASSERT_TRUE(storeDemo(*demo).demoPeriod());
    EXPECT_EQ(storeSelection(*demo).selectedDate(), dayKey(today));

    // Minutes count from midnight: the 420 (07:00) set above must be back at 480 (08:00), with the
    // end at 1020 (17:00).
    EXPECT_EQ(storeSchedules(*demo).coreStartMinute(), 480);
    EXPECT_EQ(storeSchedules(*demo).coreEndMinute(), 1020);
    EXPECT_EQ(storeSchedules(*demo).workingWeekdays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_TRUE(storeReferences(*demo).referenceStyles().empty());
    EXPECT_EQ(storeBanners(*demo).statusMessage(), std::nullopt);
    EXPECT_TRUE(WorklogStoreProbe::undoStack(*demo).empty());
    // Covers the edits made by hand as well as the generation, because all stores so far share
    // this persistence record.
    EXPECT_TRUE(f.persistence->saved.empty());

    auto other = f.make(WorklogInitialContent::empty, true);
    ASSERT_TRUE(storeDemo(*other).generateDemoData(now, 43));
    EXPECT_NE(other->allDays(), demo->allDays());
}

TEST(WorklogStoreDemo, MonthButtonsKeepTheDayOfMonthOrTakeTheMonthsLastDay)
{
    StoreFixture f;
    auto demo = f.make(WorklogInitialContent::empty, true);
    // No data has been generated yet, so there is no reference date to count from and the
    // selection stays on today.
    storeDemo(*demo).selectDemoMonth(1);
    EXPECT_EQ(storeSelection(*demo).selectedDate(), dayKey(today));

    // The 31st is chosen because the following month is shorter, which forces the fallback to a
    // month's last day.
    const QDate reference(2026, 1, 31);
    ASSERT_TRUE(storeDemo(*demo).generateDemoData(at(reference, 15), 1));
    // Offsets count from the reference date and not from the current selection. After +1 has
    // selected 28 February, 0 still returns to 31 January and +2 gives 31 March; counting from the
    // selection would have kept the 28th. The -1 case also crosses the year boundary, into
    // December 2025.
    const std::vector<std::pair<int, QDate>> cases{
        {1, QDate(2026, 2, 28)}, {-1, QDate(2025, 12, 31)}, {0, reference}, {2, QDate(2026, 3, 31)}};
    for (const auto& [offset, expected] : cases) {
        storeDemo(*demo).selectDemoMonth(offset);
        EXPECT_EQ(storeSelection(*demo).selectedDate(), dayKey(expected)) << offset;
    }

    // A reference date alone is not enough: on a store made without the demo flag the month
    // buttons leave the selection alone.
    auto own = f.make();
    storeDemo(*own).setDemoReferenceDate(at(reference, 15));
    storeDemo(*own).selectDemoMonth(1);
    EXPECT_EQ(storeSelection(*own).selectedDate(), dayKey(today));
}

// Reset depends on the content a demo store was created with: a sample store gets the sample
// blocks back, an empty one becomes empty. The passed time decides the day, so resetting three
// days later puts the sample on that later day and leaves nothing under the old one.
TEST(WorklogStoreDemo, ResettingTheSampleDemoBringsBackTheSampleDay)
{
    StoreFixture f;
    auto demo = f.make(WorklogInitialContent::sample, true);
    const QDate later = today.addDays(3);
    WorklogDays days = demo->allDays();
    // Empties the day but keeps its key, so the exact map comparison after the reset also shows
    // that this leftover key is gone.
    days[dayKey(today)].clear();
    demo->setDays(days);
    // Suppressions, the gaps panel and the open template form live outside the days map, so each
    // is put into a non-default state to show that reset clears it too.
    storeCalendarIntegration(*demo).setCalendarSuppressions(
        {{dayKey(today), {CalendarEventReference{QStringLiteral("c"), QStringLiteral("e")}}}});
    storeNavigation(*demo).toggleGapsPanel();
    storeSheets(*demo).setTemplateFormOpen(true);

    storeDemo(*demo).reset(at(later, 8));
    EXPECT_EQ(storeSelection(*demo).selectedDate(), dayKey(later));
    EXPECT_EQ(demo->allDays(), (WorklogDays{{dayKey(later), WorklogStore::sampleBlocks()}}));
    EXPECT_TRUE(storeCalendarIntegration(*demo).calendarSuppressions().empty());
    EXPECT_FALSE(storeNavigation(*demo).gapsCollapsed());
    EXPECT_FALSE(storeSheets(*demo).templateFormOpen());

    auto empty = f.make(WorklogInitialContent::empty, true);
    editDay(*empty, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    storeDemo(*empty).reset(at(later, 8));
    EXPECT_TRUE(empty->allDays().empty());
    EXPECT_TRUE(f.persistence->saved.empty());
}

// The offer needs both the offered flag and a log without blocks, and it is evaluated from the
// current state: logging an entry withdraws it and undoing that entry brings it back. Opening the
// demo uses the offer up.
TEST(WorklogStoreDemo, TheStartupOfferIsMadeOnceAndOnlyOnAnEmptyWorkingLog)
{
    StoreFixture f;
    auto store = f.make();
    EXPECT_FALSE(storeDemo(*store).canOfferStartupDemo());
    storeDemo(*store).setStartupDemoOffered(true);
    // A day key with an empty block list still counts as an empty log.
    store->setDays({{dayKey(today), {}}});
    EXPECT_TRUE(storeDemo(*store).canOfferStartupDemo());

    int handled = 0;
    int requested = 0;
    int committed = 0;
    storeDemo(*store).setMarkStartupDemoHandled([&] { ++handled; });
    storeDemo(*store).setRequestGeneratedDemo([&] { ++requested; });

    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(1, 600, 660)); });
    EXPECT_FALSE(storeDemo(*store).canOfferStartupDemo());
    storeUndo(*store).undoLastTimeChange();
    EXPECT_TRUE(storeDemo(*store).canOfferStartupDemo());

    // Installed before the blocked attempt below, so the final count of 1 also proves that an
    // attempt during an interaction does not commit the editor.
    storeEditors(*store).setCommitActiveEditor([&] { ++committed; });
    storeActivity(*store).setIsInteracting(true);
    storeDemo(*store).openGeneratedDemo();
    EXPECT_EQ(requested, 0);
    storeActivity(*store).setIsInteracting(false);

    // Counted right before the call, so that the one extra write can be put down to opening the
    // demo.
    const std::size_t writes = f.persistence->saved.size();
    storeDemo(*store).openGeneratedDemo();
    EXPECT_EQ(std::tuple(committed, handled, requested), std::tuple(1, 1, 1));
    EXPECT_EQ(f.persistence->saved.size(), writes + 1);
    EXPECT_FALSE(storeDemo(*store).startupDemoOffered());
    EXPECT_FALSE(storeDemo(*store).canOfferStartupDemo());

    // A demo store does not ask for another demo: the shared counter stays at 1 from the call
    // above.
    auto demo = f.make(WorklogInitialContent::empty, true);
    storeDemo(*demo).setRequestGeneratedDemo([&] { ++requested; });
    storeDemo(*demo).openGeneratedDemo();
    EXPECT_EQ(requested, 1);
}

// An open search blocks the introduction. Once the search is closed it is presented, and the block
// selection is cleared along with it. A demo store does not present it even when idle.
TEST(WorklogStoreDemo, TheIntroductionOpensOnlyWhenNothingIsUnderWay)
{
    StoreFixture f;
    auto store = f.make();
    auto introduction = std::make_shared<OnboardingState>(nullptr);
    storeIntroduction(*store).setIntroduction(introduction);
    storeSheets(*store).setSearchPresented(true);
    storeIntroduction(*store).showIntroduction();
    EXPECT_FALSE(introduction->isPresented());

    storeSheets(*store).setSearchPresented(false);
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    storeIntroduction(*store).showIntroduction();
    EXPECT_TRUE(introduction->isPresented());
    EXPECT_EQ(storeSelection(*store).selectedBlockID(), std::nullopt);

    auto demo = f.make(WorklogInitialContent::empty, true);
    auto demoIntroduction = std::make_shared<OnboardingState>(nullptr);
    storeIntroduction(*demo).setIntroduction(demoIntroduction);
    storeIntroduction(*demo).showIntroduction();
    EXPECT_FALSE(demoIntroduction->isPresented());
}

// Provides a real store and a practice store with overlapping templates: one known to both, one
// only in practice that the tests choose, and one only in practice that is left unchosen in the
// carry-over. Each store is declared after the StoreFixture that makes it, because members are
// initialised in declaration order and destroyed in reverse; moving a store above its fixture
// would call make() on an unconstructed object.
struct PracticeFixture : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> real = f.make();
    // The practice runs on a store of its own over its own (memory) storage.
    StoreFixture p;
    std::unique_ptr<WorklogStore> practice = p.make();
    const QuickTemplate shared{numberedId(70), QStringLiteral("Gemeinsam"), 30};
    const QuickTemplate fresh{numberedId(71), QStringLiteral("Neu"), 45};
    const QuickTemplate unchosen{numberedId(72), QStringLiteral("Nicht gewählt"), 15};

    void SetUp() override
    {
        // Appends to the templates the store already has, so tests compare against a count taken
        // at run time and not a fixed number.
        std::vector<QuickTemplate> own = storeTemplates(*real).quickTemplates();
        own.push_back(shared);
        storeTemplates(*real).setQuickTemplates(own);
        // Writes the setup out now, so that no save of it is still waiting when a test makes
        // saving fail or looks at pending calls.
        storeSaving(*real).flushPersistence();
        storePractice(*practice).setIsPracticeMode(true);
        // The practice hours are 09:00 to 18:00, Monday to Thursday. They differ from the default
        // start, end and weekdays, so a carried-over value can be told from an untouched one.
        storeSchedules(*practice).setCoreStartMinute(540);
        storeSchedules(*practice).setCoreEndMinute(1080);
        storeSchedules(*practice).setWorkingWeekdays(std::set<std::int64_t>{2, 3, 4, 5});
        storeTemplates(*practice).setQuickTemplates({shared, fresh, unchosen});
    }
};

// Hours taken from practice apply from today on, so yesterday's effective schedule must not
// change. Tomorrow, a Thursday, gets 540 to 1080, and the Friday after it has no window because
// weekday 6 is missing from the practice set. Of the two chosen templates the real store already
// holds the shared one, so the list grows by one.
TEST_F(PracticeFixture, KeptHoursHoldFromTodayAndOnlyNewChosenTemplatesAreAdded)
{
    const Date yesterday = dayKey(today.addDays(-1));
    const EffectiveWorkSchedule before = storeSchedules(*real).schedule(yesterday);
    const std::size_t practiceWrites = p.persistence->saved.size();
    const std::size_t templateCount = storeTemplates(*real).quickTemplates().size();

    ASSERT_TRUE(storePractice(*real).applyPracticeSettings(*practice, true, {shared.id, fresh.id}));

    EXPECT_EQ(storeSchedules(*real).schedule(yesterday), before);
    const std::optional<WorkWindow> friday = storeSchedules(*real).workWindow(dayKey(today.addDays(2)));
    const std::optional<WorkWindow> thursday = storeSchedules(*real).workWindow(dayKey(today.addDays(1)));
    EXPECT_EQ(friday, std::nullopt);
    ASSERT_TRUE(thursday);
    EXPECT_EQ(std::pair(thursday->startMinute, thursday->endMinute), std::pair(std::int64_t(540), std::int64_t(1080)));
    ASSERT_EQ(storeTemplates(*real).quickTemplates().size(), templateCount + 1);
    EXPECT_EQ(storeTemplates(*real).quickTemplates().back(), fresh);
    // The newest write already equals the current state without the scheduler being advanced, so
    // the carry-over saves at once and does not wait for the debounce.
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*real).snapshot());
    EXPECT_EQ(p.persistence->saved.size(), practiceWrites);
}

// The carry-over is all or nothing: if the save fails, hours, weekdays, schedule history and
// templates return to their earlier values and the error is reported. The copies are taken before
// the failure is switched on, so they describe the state to return to.
TEST_F(PracticeFixture, AFailedSaveLeavesTheRealStoreAsItWas)
{
    const std::int64_t coreStart = storeSchedules(*real).coreStartMinute();
    const std::int64_t coreEnd = storeSchedules(*real).coreEndMinute();
    const std::set<std::int64_t> weekdays = storeSchedules(*real).workingWeekdays();
    const std::vector<EffectiveWorkSchedule> schedules = storeSchedules(*real).workSchedules();
    const std::vector<QuickTemplate> templates = storeTemplates(*real).quickTemplates();
    f.persistence->saveFailure = QStringLiteral("voll");

    EXPECT_FALSE(storePractice(*real).applyPracticeSettings(*practice, true, {fresh.id}));
    EXPECT_EQ(storeSchedules(*real).coreStartMinute(), coreStart);
    EXPECT_EQ(storeSchedules(*real).coreEndMinute(), coreEnd);
    EXPECT_EQ(storeSchedules(*real).workingWeekdays(), weekdays);
    EXPECT_EQ(storeSchedules(*real).workSchedules(), schedules);
    EXPECT_EQ(storeTemplates(*real).quickTemplates(), templates);
    EXPECT_TRUE(storeBanners(*real).persistenceErrorMessage());
    // No delayed save may remain, since it could later write after the call had already reported
    // failure.
    EXPECT_EQ(f.scheduler.pending(), 0u);

    // Still failing on the retry: refused before anything changes.
    EXPECT_FALSE(storePractice(*real).applyPracticeSettings(*practice, true, {fresh.id}));
    EXPECT_EQ(storeTemplates(*real).quickTemplates(), templates);

    // Once the storage works again the retry clears the error and the practice is carried over.
    f.persistence->saveFailure.reset();
    // With false for the hours, only the chosen template is taken over and the real store keeps
    // its own core start.
    EXPECT_TRUE(storePractice(*real).applyPracticeSettings(*practice, false, {fresh.id}));
    EXPECT_EQ(storeSchedules(*real).coreStartMinute(), coreStart);
    EXPECT_EQ(storeTemplates(*real).quickTemplates().back(), fresh);

    // Storage works at this point and the template is new to the real store, so the refusal comes
    // from the source store no longer being in practice mode.
    storePractice(*practice).setIsPracticeMode(false);
    EXPECT_FALSE(storePractice(*real).applyPracticeSettings(*practice, true, {unchosen.id}));
}

// Builds a one-hour event on today and uses the same id for both identifiers, so that events() can
// report blocks by that id.
CalendarStoreEvent meeting(const QString& id, int hour)
{
    CalendarStoreEvent e;
    e.eventIdentifier = id;
    e.calendarItemIdentifier = id;
    e.title = QStringLiteral("Meeting ") + id;
    e.startDate = at(today, hour);
    e.endDate = at(today, hour + 1);
    return e;
}

// A store reading one calendar with two meetings on today, of which the user removed the second
// (suppressed) and logged two entries; everything saved.
struct ResetDayFixture {
    // These three are declared before the StoreFixture and the store so that they outlive both;
    // the calendar service keeps a raw pointer to calendarDefaults.
    MemoryDefaults calendarDefaults;
    ManualDelayedCalls calendarTimers;
    std::shared_ptr<FakeCalendarEventStore> eventStore = std::make_shared<FakeCalendarEventStore>();
    StoreFixture f;
    std::unique_ptr<WorklogStore> store;
    const Date day = dayKey(today);

    ResetDayFixture()
    {
        const QString work = QStringLiteral("cal-1");
        eventStore->data().calendars = {{work, QStringLiteral("Work"), std::nullopt}};
        eventStore->data().eventsByCalendar[work] = {meeting(QStringLiteral("m1"), 9),
                                                     meeting(QStringLiteral("m2"), 14)};
        calendarDefaults.setString(CalendarService::selectionKey, work);
        calendarDefaults.setBool(CalendarService::automaticallyConfirmKey, false);
        CalendarServiceEnvironment env;
        // Reads the fixture's clock at each call, so the service follows time changes made through
        // f. The captured pointer ties the fixture to its address: it must not be moved after
        // construction.
        env.now = [this] { return f.clock; };
        env.scheduleDelayedCall = calendarTimers.scheduler();
        // Has to be set before f.make(), which builds the store from the fixture's current state.
        f.calendarService = std::make_shared<CalendarService>(eventStore, &calendarDefaults, true,
                                                              CalendarConnectionReader::overStore(eventStore), env);
        store = f.make();
        storeCalendarIntegration(*store).prepareCalendarIntegration();
    }

    // Turns the freshly read day into one with something to lose: m1 stays, m2 is removed and
    // thereby suppressed, and two entries are logged. The assertions here only leave this helper,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void logTheDay()
    {
        ASSERT_EQ(storeDayQueries(*store).blocks(day).size(), 2u);
        // Takes a copy, because the removal that follows changes the day's blocks.
        const TimeBlock removed = storeDayQueries(*store).blocks(day)[1];
        storeBlockEdits(*store).removeBlock(removed.id);
        ASSERT_FALSE(storeCalendarIntegration(*store).calendarSuppressions().at(day).empty());
        editDay(*store, day, [](std::vector<TimeBlock>& blocks) {
            blocks.push_back(block(1, 600, 660));
            blocks.push_back(block(2, 700, 760));
        });
        storeSaving(*store).flushPersistence();
    }

    QStringList events() const
    {
        QStringList shown;
        // Calendar blocks appear by event id and logged ones by title, so comparing with exactly
        // m1 and m2 also shows that no logged entry is left.
        for (const TimeBlock& b : storeDayQueries(*store).blocks(day))
            shown << b.sourceEventIdentifier.value_or(b.title);
        return shown;
    }
};

// Resetting drops the logged entries and the suppressions, so the removed m2 returns next to m1.
// All of it forms one undo step, and undoing it restores both the blocks and the suppression.
TEST(WorklogStoreDemo, ResettingADayKeepsOnlyItsCalendarAndOneUndoBringsItBack)
{
    ResetDayFixture r;
    ASSERT_NO_FATAL_FAILURE(r.logTheDay());
    StoreFixture& f = r.f;
    WorklogStore* store = r.store.get();
    const Date day = r.day;
    const std::vector<TimeBlock> before = storeDayQueries(*store).blocks(day);
    const auto suppressed = storeCalendarIntegration(*store).calendarSuppressions().at(day);
    const WorklogSnapshot saved = storeSaving(*store).snapshot();
    const std::size_t steps = WorklogStoreProbe::undoStack(*store).size();

    storeBlockEdits(*store).resetSelectedDay();
    EXPECT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
    // Accepts either form of "nothing suppressed": no entry for the day, or an entry with an empty
    // list.
    EXPECT_FALSE(storeCalendarIntegration(*store).calendarSuppressions().contains(day) &&
                 !storeCalendarIntegration(*store).calendarSuppressions().at(day).empty());
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store).size(), steps + 1);
    EXPECT_FALSE(storeUndo(*store).actionFeedback());

    // The debounced save writes the state before the reset as the day's backup first.
    f.backup->daily.clear();
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    ASSERT_EQ(f.backup->daily.size(), 1u);
    EXPECT_TRUE(f.backup->daily[0].document.snapshot == saved);

    storeUndo(*store).undoLastTimeChange();
    EXPECT_EQ(storeDayQueries(*store).blocks(day), before);
    EXPECT_EQ(storeCalendarIntegration(*store).calendarSuppressions().at(day), suppressed);
}

// While the store is busy, the reset empties the day at once and only requests the calendar read.
// The meetings arrive later but must join the reset's undo step; as a step of their own, the first
// undo would stop at the empty day instead of returning to the logged one.
TEST(WorklogStoreDemo, ACalendarReadPutOffByABusyStoreBelongsToTheResetsUndoStep)
{
    ResetDayFixture r;
    ASSERT_NO_FATAL_FAILURE(r.logTheDay());
    const std::vector<TimeBlock> before = storeDayQueries(*r.store).blocks(r.day);
    const auto suppressed = storeCalendarIntegration(*r.store).calendarSuppressions().at(r.day);

    // The quick-capture panel is open: the day's calendar is read once the store is idle again.
    storeSheets(*r.store).setQuickCapturePresented(true);
    storeBlockEdits(*r.store).resetSelectedDay();
    ASSERT_TRUE(storeDayQueries(*r.store).blocks(r.day).empty());
    ASSERT_TRUE(storeCalendarIntegration(*r.store).calendarRefreshRequested());
    storeSheets(*r.store).setQuickCapturePresented(false);
    storeCalendarIntegration(*r.store).refreshCalendarWhenIdle();
    ASSERT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));

    storeUndo(*r.store).undoLastTimeChange();
    EXPECT_EQ(storeDayQueries(*r.store).blocks(r.day), before);
    EXPECT_EQ(storeCalendarIntegration(*r.store).calendarSuppressions().at(r.day), suppressed);

    // Redo must likewise lead to the day with both meetings, not to the empty state in between.
    storeUndo(*r.store).redoLastChange();
    EXPECT_EQ(r.events(), (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
