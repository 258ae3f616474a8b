/*
 * Tests the review of a week: when it opens, what it reports, and how it gives way to a day's work
 * and comes back. Opening it stores a session with the week, the selected date, the scroll offsets
 * and a route. Opening an entry, a gap or a fill-in leaves the week for a day and sets the route
 * to editor, while the report has a route of its own. resumeWeekReviewIfReady() restores the
 * stored state once nothing opened from the review is still presented, and closeWeekReview()
 * restores it and drops the session. Each test builds its own store, so no state passes between
 * them.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreReports.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "store/WorklogStoreWeekReview.h"

#include "EditingTestSupport.h"

#include "workflows/model/WeekReportContext.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Both dates hang on the shared today, which has to be a Wednesday: two days back is then Monday,
// the first day of the reviewed week. The indexes 0 and 2 into the review's days rest on this.
const Date wednesday = dayKey(today);
const Date monday = dayKey(today.addDays(-2));

// A store in the week mode, scrolled, with the review of the current week open.
struct ReviewFixture : EditingFixture {
    // The order matters. The review opens only in the week mode, and the session takes the offsets
    // as they are at opening, so 300 and 40 must be set before openWeekReview() for later tests to
    // find them restored.
    explicit ReviewFixture(std::vector<TimeBlock> blocks = {}) : EditingFixture(std::move(blocks))
    {
        storeNavigation(*store).setTimelineMode(TimelineMode::week);
        storeNavigation(*store).setWeekScrollOffset(300);
        storeNavigation(*store).setWeekHorizontalOffset(40);
        storeWeekReview(*store).openWeekReview();
    }
    // Dereferences the session unchecked, so call it only while a review is open. After
    // closeWeekReview() test weekReviewSession() itself instead.
    WeekReviewSession::Route route() const { return storeWeekReview(*store).weekReviewSession()->route; }
};

TEST(WorklogStoreWeekReview, OpensOnlyInTheWeekModeAndOnlyOnce)
{
    EditingFixture f;
    // The plain fixture has not been put in the week mode, so this request has to leave no session
    // behind.
    storeWeekReview(*f.store).openWeekReview();
    EXPECT_FALSE(storeWeekReview(*f.store).weekReviewSession());

    storeNavigation(*f.store).setTimelineMode(TimelineMode::week);
    storeNavigation(*f.store).setWeekScrollOffset(300);
    // Selected beforehand so that the check below can show that opening the review clears the
    // block selection.
    storeSelection(*f.store).setSelectedBlockID(numberedId(1));
    storeWeekReview(*f.store).openWeekReview();
    ASSERT_TRUE(storeWeekReview(*f.store).weekReviewSession());
    const WeekReviewSession session = *storeWeekReview(*f.store).weekReviewSession();
    EXPECT_EQ(session.week, WorklogWeek(wednesday, f.store->calendar()));
    EXPECT_EQ(session.originDate, wednesday);
    EXPECT_EQ(session.verticalOffset, 300);
    EXPECT_EQ(session.route, WeekReviewSession::Route::review);
    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());

    // Moves the selection so that a second opening would be noticed: a fresh session would have
    // Monday as its origin, while the kept one still says Wednesday.
    storeSelection(*f.store).setSelectedDate(monday);
    storeWeekReview(*f.store).openWeekReview();
    EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->originDate, wednesday);
}

TEST(WorklogStoreWeekReview, ReviewsTheWeekUpToToday)
{
    // Times are minutes from midnight: 540 to 600 is 9:00 to 10:00, so the block ends exactly at
    // the fixture's clock.
    ReviewFixture f({block(1, 540, 600)});
    // Wednesday 10:00: Monday to today.
    const std::optional<WeekReview> current = storeWeekReview(*f.store).weekReview(f.clock);
    ASSERT_TRUE(current);
    ASSERT_EQ(current->days.size(), 3u);
    EXPECT_EQ(current->days[0].date, monday);
    // A past day counts in full, 24 * 60 = 1440 minutes, while today counts only up to the clock,
    // 10 * 60 = 600.
    EXPECT_EQ(current->days[0].horizon, 1440);
    EXPECT_EQ(current->days[2].horizon, 600);
    EXPECT_EQ(current->days[2].blocks, f.day());
    // Summary and slots are compared with the day queries under the same clock, so the review and
    // the day view cannot drift apart in their figures.
    EXPECT_EQ(current->days[2].summary, storeDayQueries(*f.store).summary(wednesday, f.clock));
    EXPECT_EQ(current->days[2].slots, storeDayQueries(*f.store).openSlots(wednesday, f.clock));
    EXPECT_TRUE(current->isOngoing);

    // The same week seen a fortnight later is complete and over.
    const std::optional<WeekReview> past = storeWeekReview(*f.store).weekReview(at(today.addDays(14), 9));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->days.size(), 7u);
    EXPECT_FALSE(past->isOngoing);

    storeWeekReview(*f.store).closeWeekReview();
    // With the session gone there is no week to review, so the result is empty and not a review
    // without days.
    EXPECT_FALSE(storeWeekReview(*f.store).weekReview(f.clock));
}

TEST(WorklogStoreWeekReview, AnEntryOpensItsDayAndTheReviewReturnsOnceNothingItOpenedIsShown)
{
    ScopedLanguage language(AppLanguage::de);
    const TimeBlock copy = calendarCopy(1, 480, 540);
    ReviewFixture f({copy});
    storeNavigation(*f.store).setWeekScrollOffset(0); // scrolled meanwhile; the review puts it back

    // The entry's date picks the day and its block the editor to expand. The stored session
    // outlives the change to the day mode, which makes the way back possible.
    storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{wednesday, copy});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
    EXPECT_EQ(storeNavigation(*f.store).dayPresentation(), DayPresentation::single);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), copy.id);
    // The way back is noted as the week's Monday, although the selected day is Wednesday.
    EXPECT_EQ(storeNavigation(*f.store).weekReturnDate(), monday);
    EXPECT_EQ(storeNavigation(*f.store).overviewReturnLabel(), QStringLiteral("Zurück zur Wochenprüfung"));
    storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{wednesday, copy}); // only from the review itself
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);

    // The expanded editor is still shown, so this resume must change nothing.
    storeWeekReview(*f.store).resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    storeEditors(*f.store).closeExpandedBlock();
    EXPECT_FALSE(storeWeekReview(*f.store).weekReviewChildPresented());
    // Closing the editor only removes what held the review back; it is this call that brings the
    // review back.
    storeWeekReview(*f.store).resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_FALSE(storeNavigation(*f.store).weekReturnDate());
    // The offset was set to 0 before the entry was opened, so 300 can come only from the session.
    EXPECT_EQ(storeNavigation(*f.store).weekScrollOffset(), 300);
    EXPECT_EQ(storeNavigation(*f.store).weekHorizontalOffset(), 40);

    // An entry whose block is gone opens no editor, so the review is back at once.
    storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{monday, copy});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
}

TEST(WorklogStoreWeekReview, EachChildOfTheReviewHoldsItBack)
{
    // One thing that can cover the day: the name labels a failure through SCOPED_TRACE, and show
    // puts it up in a given store.
    struct Child {
        const char* name;
        std::function<void(WorklogStore&)> show;
    };
    const Child children[] = {
        {"expanded editor", [](WorklogStore& s) { storeEditors(s).setExpandedBlockID(numberedId(1)); }},
        {"pending change",
         [](WorklogStore& s) {
             storePendingChanges(s).setPendingChange(PendingChange{wednesday, {}, block(5, 600, 630), {}, {}});
         }},
        {"fill-in sheet", [](WorklogStore& s) { storeBulkEntry(s).setBulkEntryDraft(BulkEntryDraft{}); }},
        {"calendar review", [](WorklogStore& s) { storeEditors(s).setReviewIDs(std::vector<QUuid>{}); }},
        {"report", [](WorklogStore& s) { storeSheets(s).setReportPresented(true); }},
    };
    for (const Child& child : children) {
        SCOPED_TRACE(child.name);
        ReviewFixture f({block(1, 540, 600)});
        // Opening an entry is the way to the editor route, but it also expands the block. Closing
        // that editor first leaves the child under test as the only thing that can hold the review
        // back.
        storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
        storeEditors(*f.store).closeExpandedBlock();
        // Also shows that closing the editor does not resume the review by itself.
        ASSERT_EQ(f.route(), WeekReviewSession::Route::editor);
        child.show(*f.store);
        EXPECT_TRUE(storeWeekReview(*f.store).weekReviewChildPresented());
        storeWeekReview(*f.store).resumeWeekReviewIfReady();
        EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
        EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::day);
    }
}

TEST(WorklogStoreWeekReview, TheReportIsOpenedFromTheReviewItself)
{
    ReviewFixture f({block(1, 540, 600)});
    // The preferences ask for a single day, so the week found in the report context below must
    // come from the review's session.
    storeReports(*f.store).setReportPreferences(ReportPreferences{ReportRange::day, {}, true});
    EXPECT_FALSE(storeWeekReview(*f.store).weekReportContext());

    storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
    // The route is editor at this point, so the request is ignored and no report appears.
    storeWeekReview(*f.store).openWeekReviewReport();
    EXPECT_FALSE(storeSheets(*f.store).reportPresented());
    storeEditors(*f.store).closeExpandedBlock();
    storeNavigation(*f.store).returnToWeek(); // the back button during a review resumes it
    ASSERT_EQ(f.route(), WeekReviewSession::Route::review);

    storeWeekReview(*f.store).openWeekReviewReport();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::report);
    EXPECT_TRUE(storeSheets(*f.store).reportPresented());
    EXPECT_EQ(storeWeekReview(*f.store).weekReportContext(),
              (WeekReportContext{storeWeekReview(*f.store).weekReviewSession()->week, true}));

    // The presented report counts as a child of the review, so it has to be closed before the
    // resume can take effect.
    storeSheets(*f.store).setReportPresented(false);
    storeWeekReview(*f.store).resumeWeekReviewIfReady();
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_FALSE(storeWeekReview(*f.store).weekReportContext());
}

TEST(WorklogStoreWeekReview, AGapOrAFillInOpensItsDayForWork)
{
    ReviewFixture f;
    // front() needs at least one open slot on Monday; the fixture is built without blocks, which
    // leaves the day open.
    storeWeekReview(*f.store).openWeekReviewGap(
        WeekReview::Gap{monday, storeDayQueries(*f.store).openSlots(monday, f.clock).front()});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), monday);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // A pending change holds the review back just as an open editor does, so it is cancelled
    // before resuming.
    storePendingChanges(*f.store).cancelPendingChange();
    storeWeekReview(*f.store).resumeWeekReviewIfReady();
    ASSERT_EQ(f.route(), WeekReviewSession::Route::review);

    storeWeekReview(*f.store).fillWeekReviewDay(monday, f.clock);
    EXPECT_EQ(f.route(), WeekReviewSession::Route::editor);
    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft()->day, monday);
}

TEST(WorklogStoreWeekReview, ClosingReturnsToTheWeekAsItWas)
{
    ReviewFixture f({block(1, 540, 600)});
    // Starts from another section so that the last check can show that closing leads to the
    // timeline.
    storeSections(*f.store).setAppSection(AppSection::weeklyReview);
    storeWeekReview(*f.store).openWeekReviewEntry(WeekReview::Entry{wednesday, block(1, 540, 600)});
    storeNavigation(*f.store).setWeekScrollOffset(0);
    storeNavigation(*f.store).setWeekHorizontalOffset(0);

    // Called with the editor still expanded: unlike a resume, closing does not wait for a child
    // but dismisses it.
    storeWeekReview(*f.store).closeWeekReview();
    EXPECT_FALSE(storeWeekReview(*f.store).weekReviewSession());
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_EQ(storeNavigation(*f.store).weekScrollOffset(), 300);
    EXPECT_EQ(storeNavigation(*f.store).weekHorizontalOffset(), 40);
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::timeline);

    // A changed draft is settled first; keeping it keeps the review.
    ReviewFixture g({block(1, 540, 600)});
    // Beginning the entry is not enough to raise the question; the note set next makes the draft a
    // changed one.
    storeWeekDrafts(*g.store).beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    storeWeekDrafts(*g.store).weekDraft()->setNote(QStringLiteral("neu"));
    // The scripted answer stands in for the user, and messages records what was asked, so the last
    // check proves that the question came exactly once.
    g.asked.answers = {KeepChangesAnswer::keepEditing};
    storeWeekReview(*g.store).closeWeekReview();
    EXPECT_TRUE(storeWeekReview(*g.store).weekReviewSession());
    EXPECT_EQ(g.asked.messages, std::vector<QString>{weekQuestion()});
}

TEST(WorklogStoreWeekReview, AKeptDraftKeepsTheReviewAsItIs)
{
    ReviewFixture f({block(1, 540, 600)});
    storeWeekDrafts(*f.store).beginWeekEntry(wednesday, block(1, 540, 600), std::nullopt);
    ASSERT_TRUE(storeWeekDrafts(*f.store).weekDraft());
    storeWeekDrafts(*f.store).weekDraft()->setTitle(QStringLiteral("Geändert"));

    f.asked.answers = {KeepChangesAnswer::keepEditing};
    // Opening a gap would leave the week and its draft, so the question comes first. With
    // keepEditing the whole step is dropped: route, mode, date and draft stay, and no pending
    // change is made.
    storeWeekReview(*f.store).openWeekReviewGap(
        WeekReview::Gap{monday, storeDayQueries(*f.store).openSlots(monday, f.clock).front()});
    EXPECT_EQ(f.asked.messages, std::vector<QString>{weekQuestion()});
    EXPECT_EQ(f.route(), WeekReviewSession::Route::review);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    ASSERT_TRUE(storeWeekDrafts(*f.store).weekDraft());
    EXPECT_EQ(storeWeekDrafts(*f.store).weekDraft()->title(), QStringLiteral("Geändert"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
