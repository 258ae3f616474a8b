/*
 * Checks how the store's undo history records steps and plays them back in both directions. A step
 * holds snapshots of one or more days from before and after an edit. Undo moves it from the undo
 * stack to the redo stack and applies its difference to the store, redo moves it back, and
 * recording a new step empties the redo stack. Many tests record steps through editDay, while
 * those that need control over the snapshots use WorklogStoreProbe. setDays changes the data
 * without adding a step, so the tests use it for starting data and for changes that a later undo
 * must respect.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreUndo.h"

#include "StoreTestSupport.h"

#include "timeline/model/WeekEntryDraft.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

const CalendarEventReference eventA{QStringLiteral("cal-1"), QStringLiteral("event-a")};
const CalendarEventReference eventB{QStringLiteral("cal-1"), QStringLiteral("event-b")};

// A store with direct views of both history stacks. Each test builds its own, so no history or
// selection carries over from one test or table row to the next.
struct UndoFixture : StoreFixture {
    std::unique_ptr<WorklogStore> store = make();
    const Date day = dayKey(today);

    std::vector<TimeBlock> blocksOf(Date d) const { return storeDayQueries(*store).blocks(d); }
    // Refers to the store's own vector instead of a copy, so each call shows the current history.
    // An element reached through it must not be held across an undo, redo or new step, which can
    // move or remove it.
    const std::vector<WorklogUndoAction>& undo() const { return WorklogStoreProbe::undoStack(*store); }
    const std::vector<WorklogUndoAction>& redo() const { return WorklogStoreProbe::redoStack(*store); }

    // Replaces the suppressed events of one day. The setter takes the map of all days, so the
    // current map is read first and written back whole; passing a map with just this day would
    // lose the others.
    void suppress(Date d, std::set<CalendarEventReference> references)
    {
        CalendarSuppressions all = storeCalendarIntegration(*store).calendarSuppressions();
        all[d] = std::move(references);
        storeCalendarIntegration(*store).setCalendarSuppressions(std::move(all));
    }
};

TEST(WorklogStoreUndo, TheHistoryKeepsTheNewestFiftySteps)
{
    UndoFixture f;
    // Edit i takes the day from i - 1 to i blocks. With 51 edits and room for 50, step 1 (0 to 1
    // blocks) falls out, so the front is step 2 with 1 block before it and the back is step 51
    // with 51 blocks after it.
    for (int i = 1; i <= 51; ++i)
        editDay(*f.store, f.day, [i](auto& blocks) { blocks.push_back(block(i, i, i + 1)); });
    ASSERT_EQ(f.undo().size(), WorklogStoreUndo::undoLimit);
    // The oldest step went: the newest remaining one starts from the 50 blocks before the last.
    EXPECT_EQ(f.undo().front().before.blocks.size(), 1u);
    EXPECT_EQ(f.undo().back().after.blocks.size(), 51u);
}

TEST(WorklogStoreUndo, AnAddedBlockGoesOnUndoAndComesBackWithItsIdOnRedo)
{
    UndoFixture f;
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
    storeSelection(*f.store).setSelectedBlockID(numberedId(1));

    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_TRUE(f.blocksOf(f.day).empty());
    EXPECT_TRUE(f.undo().empty());
    EXPECT_EQ(f.redo().size(), 1u);

    // The whole block comes back, not a newly created one: the comparison with block(1, 540, 600)
    // covers its id as well as its times, so anything that refers to the block by id still finds
    // it.
    storeUndo(*f.store).redoLastChange();
    ASSERT_EQ(f.blocksOf(f.day).size(), 1u);
    EXPECT_EQ(f.blocksOf(f.day).front(), block(1, 540, 600));
    EXPECT_EQ(f.undo().size(), 1u);
    EXPECT_TRUE(f.redo().empty());
}

TEST(WorklogStoreUndo, RecordingAStepAfterAnUndoDropsTheRedoHistory)
{
    UndoFixture f;
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
    storeUndo(*f.store).undoLastTimeChange();
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
    EXPECT_TRUE(f.redo().empty());
    // With the redo stack emptied by the second edit this call changes nothing. Were the old step
    // still there, block 1 would appear beside block 2 in a state the user never had.
    storeUndo(*f.store).redoLastChange();
    EXPECT_EQ(f.blocksOf(f.day), std::vector<TimeBlock>{block(2, 600, 660)});
}

TEST(WorklogStoreUndo, OnlyTheBlocksAStepChangedAreReplaced)
{
    UndoFixture f;
    f.store->setDays({{f.day, {block(1, 480, 540), block(2, 540, 600)}}});
    // The step retitles block 1 only.
    editDay(*f.store, f.day, [](auto& blocks) { blocks[0].title = QStringLiteral("Neu"); });
    // Afterwards something else changes block 2 and adds block 3.
    WorklogDays later = f.store->allDays();
    later[f.day][1].note = QStringLiteral("später");
    later[f.day].push_back(block(3, 700, 730));
    // No step is recorded here, so the retitling is still the newest step and the next undo takes
    // that one back.
    f.store->setDays(later);

    storeUndo(*f.store).undoLastTimeChange();
    // Block 1 is the one block that differs between the step's two snapshots, so it alone gets its
    // old title. The note on block 2 and the added block 3 came later and must survive; writing
    // back the whole earlier day would wipe out both.
    std::vector<TimeBlock> expected = later.at(f.day);
    expected[0].title = QStringLiteral("Block 1");
    EXPECT_EQ(f.blocksOf(f.day), expected);

    storeUndo(*f.store).redoLastChange();
    EXPECT_EQ(f.blocksOf(f.day), later.at(f.day));
}

TEST(WorklogStoreUndo, UndoAppliesTheStepsSuppressionDifferenceOnly)
{
    UndoFixture f;
    // registerUndo takes the state before the change and finishAction closes the step with the
    // state after it. The suppression has to be set between the two calls to become part of the
    // step.
    WorklogStoreProbe::registerUndo(*f.store, f.day);
    f.suppress(f.day, {eventA});
    WorklogStoreProbe::finishAction(*f.store);
    // A later import suppresses another event of the day.
    f.suppress(f.day, {eventA, eventB});

    // The step went from no suppressed event to A, so its difference is "A added". Undo takes A
    // out of {A, B} and leaves {B}; redo adds A again and gives {A, B}. Restoring the old set as a
    // whole would also drop B.
    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_EQ(storeCalendarIntegration(*f.store).calendarSuppressions().at(f.day),
              std::set<CalendarEventReference>{eventB});
    storeUndo(*f.store).redoLastChange();
    EXPECT_EQ(storeCalendarIntegration(*f.store).calendarSuppressions().at(f.day),
              (std::set<CalendarEventReference>{eventA, eventB}));
}

TEST(WorklogStoreUndo, TheFirstUndoOnlyCancelsAnOpenPendingChangeAndRedoWaitsForIt)
{
    UndoFixture f;
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
    // Leaves one step on each stack, so that both an undo and a redo would have something to act
    // on and a call that holds back can be told from one that found nothing.
    storeUndo(*f.store).undoLastTimeChange();
    ASSERT_EQ(f.undo().size(), 1u);
    ASSERT_EQ(f.redo().size(), 1u);

    storePendingChanges(*f.store).setPendingChange(PendingChange{f.day, std::nullopt, block(9, 800, 830), {}, {}});
    storeEditors(*f.store).setTitleFocusRequestID(numberedId(9));
    WorklogStoreProbe::setWeekConfirmationDraft(
        *f.store, std::make_shared<WeekEntryDraft>(f.day, std::nullopt, block(9, 800, 830)));

    storeUndo(*f.store).redoLastChange();
    EXPECT_TRUE(storePendingChanges(*f.store).pendingChange().has_value());
    EXPECT_EQ(f.redo().size(), 1u);
    EXPECT_EQ(f.blocksOf(f.day).size(), 1u);

    // Cancelling uses up this undo: the change, its title focus and the week draft waiting for
    // confirmation go together, while the stacks and the stored blocks stay as they were. It takes
    // the next undo to remove block 1.
    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange().has_value());
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID().has_value());
    EXPECT_EQ(WorklogStoreProbe::weekConfirmationDraft(*f.store), nullptr);
    EXPECT_EQ(f.undo().size(), 1u);
    EXPECT_EQ(f.blocksOf(f.day).size(), 1u);

    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_TRUE(f.blocksOf(f.day).empty());
}

TEST(WorklogStoreUndo, UndoAndRedoWaitWhileTheFillInQuickCaptureOrTheAIWindowIsOpen)
{
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> open;
    };
    const Row rows[] = {
        {"bulk fill-in", [](WorklogStore& s) { storeBulkEntry(s).setBulkEntryDraft(BulkEntryDraft{}); }},
        {"quick capture", [](WorklogStore& s) { storeSheets(s).setQuickCapturePresented(true); }},
        {"AI entry window", [](WorklogStore& s) { storeSheets(s).setAIEntriesPresented(true); }},
    };
    // Every row starts with one step to undo and one to redo, opens its window and then tries
    // both. Unchanged stack sizes and the single remaining block show that neither call got
    // through.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UndoFixture f;
        editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
        editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
        storeUndo(*f.store).undoLastTimeChange();
        int commits = 0;
        // Installed after the undo above, because undo itself commits the active editor and would
        // otherwise be counted. The count must stay 0: while one of these windows is open, the
        // calls return before they touch the editor.
        storeEditors(*f.store).setCommitActiveEditor([&commits] { ++commits; });
        row.open(*f.store);

        storeUndo(*f.store).undoLastTimeChange();
        storeUndo(*f.store).redoLastChange();
        EXPECT_EQ(f.blocksOf(f.day).size(), 1u);
        EXPECT_EQ(f.undo().size(), 1u);
        EXPECT_EQ(f.redo().size(), 1u);
        EXPECT_EQ(commits, 0);
    }
}

TEST(WorklogStoreUndo, UndoWithNothingToUndoStillCommitsTheOpenEditor)
{
    UndoFixture f;
    int commits = 0;
    storeEditors(*f.store).setCommitActiveEditor([&commits] { ++commits; });
    storeUndo(*f.store).undoLastTimeChange();
    storeUndo(*f.store).redoLastChange();
    // One commit for each call, although both stacks are empty. The commit comes before the look
    // at the history, since text still held by the editor may itself produce the step to undo.
    EXPECT_EQ(commits, 2);
    EXPECT_TRUE(f.store->allDays().empty());
}

TEST(WorklogStoreUndo, AStepOverSeveralDaysIsUndoneWholeAndSelectsItsEarliestDay)
{
    UndoFixture f;
    const Date monday = dayKey(QDate(2026, 3, 2));
    const Date tuesday = dayKey(QDate(2026, 3, 3));
    const Date wednesday = f.day;
    f.store->setDays({{tuesday, {block(1, 540, 600)}}});
    // Deliberately out of date order. recordUndo has to sort the snapshots: the earliest day,
    // Monday, becomes the step's main snapshot, and Tuesday and Wednesday follow in
    // additionalBefore and additionalAfter at matching positions.
    const std::vector<Date> touched{wednesday, monday, tuesday};

    std::vector<WorklogUndoSnapshot> before;
    for (Date d : touched)
        before.push_back(WorklogStoreProbe::undoSnapshot(*f.store, d));
    WorklogDays days = f.store->allDays();
    days[monday] = {block(10, 540, 600)};
    days[tuesday].push_back(block(11, 600, 660));
    days[wednesday] = {block(12, 540, 600)};
    f.store->setDays(days);
    std::vector<WorklogUndoSnapshot> after;
    for (Date d : touched)
        after.push_back(WorklogStoreProbe::undoSnapshot(*f.store, d));
    WorklogStoreProbe::recordUndo(*f.store, before, after);

    ASSERT_EQ(f.undo().size(), 1u);
    EXPECT_EQ(f.undo().back().before.date, monday);
    ASSERT_EQ(f.undo().back().additionalBefore.size(), 2u);
    EXPECT_EQ(f.undo().back().additionalBefore[0].date, tuesday);
    EXPECT_EQ(f.undo().back().additionalAfter[1].date, wednesday);

    // Selects a day other than the earliest, so that the jump to Monday can be seen to come from
    // the undo.
    storeSelection(*f.store).setSelectedDate(wednesday);
    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_TRUE(f.blocksOf(monday).empty());
    EXPECT_EQ(f.blocksOf(tuesday), std::vector<TimeBlock>{block(1, 540, 600)});
    EXPECT_TRUE(f.blocksOf(wednesday).empty());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), monday);

    storeUndo(*f.store).redoLastChange();
    EXPECT_EQ(f.store->allDays(), days);
}

TEST(WorklogStoreUndo, TheSelectionReturnsOnTheTimelineButAStatisticsSectionKeepsItsDate)
{
    for (AppSection section : {AppSection::timeline, AppSection::weeklyReview, AppSection::statistics,
                               AppSection::reports}) {
        SCOPED_TRACE(toText(section).toStdString());
        UndoFixture f;
        f.store->setDays({{f.day, {block(1, 540, 600)}}});
        // Selected before the edit, so that the step remembers this day and block 1. Both are
        // changed again below, and the undo has to bring them back from the step.
        storeSelection(*f.store).setSelectedBlockID(numberedId(1));
        editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(2, 600, 660)); });
        const Date elsewhere = dayKey(today.addDays(-10));
        storeSelection(*f.store).setSelectedDate(elsewhere);
        storeSelection(*f.store).setSelectedBlockID(std::nullopt);
        storeSections(*f.store).setAppSection(section);

        storeUndo(*f.store).undoLastTimeChange();
        // The data is undone in every section; the section decides only about the selection.
        // Timeline and weekly review return to the edited day and block 1, while statistics and
        // reports stay on the date ten days earlier with no block selected.
        EXPECT_EQ(f.blocksOf(f.day).size(), 1u);
        const bool timelineLike = section == AppSection::timeline || section == AppSection::weeklyReview;
        EXPECT_EQ(storeSelection(*f.store).selectedDate(), timelineLike ? f.day : elsewhere);
        EXPECT_EQ(storeSelection(*f.store).selectedBlockID(),
                  timelineLike ? std::optional<QUuid>(numberedId(1)) : std::nullopt);
    }
}

TEST(WorklogStoreUndo, UndoTakesBackTheProjectTagsAStepAdded)
{
    UndoFixture f;
    StatisticsConfiguration configuration;
    configuration.projectTagIDs = {QStringLiteral("#own")};
    storeStatistics(*f.store).setStatisticsConfiguration(configuration);

    const auto before = std::vector{WorklogStoreProbe::undoSnapshot(*f.store, f.day)};
    f.store->setDays({{f.day, {block(1, 540, 600)}}});
    configuration.projectTagIDs.insert(QStringLiteral("#ai"));
    storeStatistics(*f.store).setStatisticsConfiguration(configuration);
    // The last argument names the tags this step added. Undo removes just those from the current
    // set, so {#ai, #own} becomes {#own}, and redo puts #ai back.
    WorklogStoreProbe::recordUndo(*f.store, before, {WorklogStoreProbe::undoSnapshot(*f.store, f.day)},
                                  {QStringLiteral("#ai")});

    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_EQ(storeStatistics(*f.store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#own")});
    storeUndo(*f.store).redoLastChange();
    EXPECT_EQ(storeStatistics(*f.store).statisticsConfiguration().projectTagIDs,
              (std::set<QString>{QStringLiteral("#ai"), QStringLiteral("#own")}));
}

TEST(WorklogStoreUndo, UndoAndRedoClearTheEditingStateAndOnlyScheduleASave)
{
    UndoFixture f;
    editDay(*f.store, f.day, [](auto& blocks) { blocks.push_back(block(1, 540, 600)); });
    // Writes out the save still due from the edit. Without it, that save could be mistaken for the
    // one the undo schedules.
    storeSaving(*f.store).flushPersistence();
    const std::size_t saves = f.persistence->saved.size();
    storeSheets(*f.store).setSearchPresented(true);

    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_FALSE(storeSheets(*f.store).searchPresented());
    EXPECT_EQ(f.persistence->saved.size(), saves);
    // Nothing is written during the undo itself; one save follows once the debounce time has
    // passed on the test scheduler.
    f.scheduler.advance(WorklogStoreSaving::saveDebounce);
    EXPECT_EQ(f.persistence->saved.size(), saves + 1);
}

} // namespace
} // namespace kavel
