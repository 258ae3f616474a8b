/*
 * Exercises the saved statistics views and the detour from the statistics to a timeline entry and
 * back. Views are stored in order inside the statistics configuration, capture the query current
 * when they are saved, and go out with the debounced save. Opening an entry selects its day and
 * remembers the date to return to. The way back needs the editor closed and no change pending;
 * then finishing, directly or through navigation, restores date and scroll offsets. Sheets and
 * data operations block both navigation and opening an entry.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreWeekReview.h"

#include "EditingTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

const Date wednesday = dayKey(today);
const Date tuesday = dayKey(today.addDays(-1));

// Keeps the stored order, so comparing the result checks the views' places as well as their names.
std::vector<QString> viewNames(const WorklogStore& store)
{
    std::vector<QString> names;
    for (const SavedStatisticsView& view : storeStatistics(store).statisticsConfiguration().savedViews)
        names.push_back(view.name);
    return names;
}

// The search text serves as a marker: it shows later which query a view has captured.
StatisticsQuery searchingFor(const QString& text)
{
    StatisticsQuery query = StatisticsQuery::fresh(at(today, 10));
    query.search = text;
    return query;
}

TEST(WorklogStoreStatistics, ViewNamesAreTrimmedAndLimitedToOneHundredCharacters)
{
    const QString accented = u"e\u0301"_s; // two code units, one character
    // No stored name means the save is refused. The limit counts characters after trimming: 100
    // accented letters are 200 code units and still fit, as do 100 emoji of two units each. At 101
    // the name is refused, not cut short.
    const struct {
        QString name;
        std::optional<QString> stored;
    } cases[] = {
        {u"  Focus time \n"_s, u"Focus time"_s},
        {u" \t\n "_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"  "_s + accented.repeated(100) + u"\n"_s, accented.repeated(100)},
        {accented.repeated(101), std::nullopt},
        {u"x"_s.repeated(101), std::nullopt},
        {u"\U0001F680"_s.repeated(100), u"\U0001F680"_s.repeated(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new fixture for each case, so the view list and the pending count start from nothing.
        EditingFixture f;
        EXPECT_EQ(storeStatistics(*f.store).saveStatisticsView(c.name, std::nullopt), c.stored.has_value());
        EXPECT_EQ(viewNames(*f.store), c.stored ? std::vector<QString>{*c.stored} : std::vector<QString>{});
        // A refused name must not queue a save either.
        EXPECT_EQ(f.scheduler.pending(), c.stored ? 1u : 0u);
    }
}

TEST(WorklogStoreStatistics, UpdatingAViewKeepsItsIdAndPlaceAndDeletedIdsAppendAnew)
{
    EditingFixture f;
    storeStatistics(*f.store).setStatisticsQuery(searchingFor(u"first"_s));
    ASSERT_TRUE(storeStatistics(*f.store).saveStatisticsView(u"Review"_s, std::nullopt));
    // The same name again is allowed and makes a second view. Views are told apart by id, which
    // the update below relies on.
    ASSERT_TRUE(storeStatistics(*f.store).saveStatisticsView(u"Review"_s, std::nullopt));
    ASSERT_TRUE(storeStatistics(*f.store).saveStatisticsView(u"Other"_s, std::nullopt));
    // A copy, so it keeps the old state for comparison while the store's own list changes.
    const std::vector<SavedStatisticsView> before = storeStatistics(*f.store).statisticsConfiguration().savedViews;
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NE(before[0].id, before[1].id);

    // The sidebar's update passes the view's own name and id: only the query changes.
    storeStatistics(*f.store).setStatisticsQuery(searchingFor(u"second"_s));
    EXPECT_TRUE(storeStatistics(*f.store).saveStatisticsView(before[1].name, before[1].id));
    std::vector<SavedStatisticsView> views = storeStatistics(*f.store).statisticsConfiguration().savedViews;
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], before[0]);
    EXPECT_EQ(views[1].id, before[1].id);
    EXPECT_EQ(views[1].name, u"Review"_s);
    EXPECT_EQ(views[1].query.search, u"second"_s);
    // Both neighbours are compared whole, so an update that touched or moved them would show.
    EXPECT_EQ(views[2], before[2]);

    storeStatistics(*f.store).deleteStatisticsView(before[0].id);
    // An id no longer in the list doesn't fail the save. The view is appended at the end under a
    // newly made id, and the deleted id is not revived.
    EXPECT_TRUE(storeStatistics(*f.store).saveStatisticsView(u"Again"_s, before[0].id));
    views = storeStatistics(*f.store).statisticsConfiguration().savedViews;
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(viewNames(*f.store), (std::vector<QString>{u"Review"_s, u"Other"_s, u"Again"_s}));
    EXPECT_NE(views[2].id, before[0].id);
    // The new view takes the query current now, "second", and not the one the deleted view had
    // held.
    EXPECT_EQ(views[2].query.search, u"second"_s);

    // The views travel with the debounced save.
    EXPECT_TRUE(f.persistence->saved.empty());
    // A minute is well beyond the debounce, so the queued save has run by the time the stored
    // snapshot is read.
    f.scheduler.advance(std::chrono::minutes(1));
    ASSERT_FALSE(f.persistence->saved.empty());
    ASSERT_TRUE(f.persistence->stored->statisticsConfiguration);
    EXPECT_EQ(f.persistence->stored->statisticsConfiguration->savedViews, views);
}

TEST(WorklogStoreStatistics, DeletingAndRenamingViews)
{
    EditingFixture f;
    storeStatistics(*f.store).setStatisticsQuery(searchingFor(u"kept"_s));
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s})
        ASSERT_TRUE(storeStatistics(*f.store).saveStatisticsView(name, std::nullopt));
    const std::vector<SavedStatisticsView> views = storeStatistics(*f.store).statisticsConfiguration().savedViews;
    // The current query now differs from the one in the views, so a rename that wrongly captured
    // it would be noticed below.
    storeStatistics(*f.store).setStatisticsQuery(searchingFor(u"current"_s));
    // Lets the save queued by the setup run, so the pending count after the rename comes from the
    // rename alone.
    f.scheduler.advance(std::chrono::minutes(1));

    // The new name is trimmed just as when saving. The view keeps its place and its query, "kept".
    storeStatistics(*f.store).renameStatisticsView(views[1].id, u"  Renamed\n"_s);
    EXPECT_EQ(viewNames(*f.store), (std::vector<QString>{u"A"_s, u"Renamed"_s, u"C"_s}));
    EXPECT_EQ(storeStatistics(*f.store).statisticsConfiguration().savedViews[1].query.search, u"kept"_s);
    EXPECT_EQ(f.scheduler.pending(), 1u);
    f.scheduler.advance(std::chrono::minutes(1));

    // Each round tries a bad name on an existing view and then a good name on an unknown id. Both
    // must leave the list alone and queue no save.
    for (const QString& refused : {u""_s, u"   "_s, u"y"_s.repeated(101)}) {
        storeStatistics(*f.store).renameStatisticsView(views[1].id, refused);
        storeStatistics(*f.store).renameStatisticsView(QUuid::createUuid(), u"Nobody"_s);
    }
    EXPECT_EQ(viewNames(*f.store), (std::vector<QString>{u"A"_s, u"Renamed"_s, u"C"_s}));
    EXPECT_EQ(f.scheduler.pending(), 0u);

    storeStatistics(*f.store).deleteStatisticsView(views[1].id);
    EXPECT_EQ(viewNames(*f.store), (std::vector<QString>{u"A"_s, u"C"_s}));

    // An id that is gone already still tells the sidebar and saves.
    f.scheduler.advance(std::chrono::minutes(1));
    // Created after the first deletion, so the one signal counted below belongs to the repeated
    // one.
    QSignalSpy spy(f.store.get(), &WorklogStore::changed);
    storeStatistics(*f.store).deleteStatisticsView(views[1].id);
    EXPECT_EQ(viewNames(*f.store), (std::vector<QString>{u"A"_s, u"C"_s}));
    EXPECT_EQ(count(spy, WorklogStoreProperty::statisticsConfiguration), 1);
    EXPECT_EQ(f.scheduler.pending(), 1u);
}

TEST(WorklogStoreStatistics, NavigatingRefusesWhileBusyAndOpensTheWeekReview)
{
    EditingFixture f({block(1, 540, 600)});
    // An open sheet and a running data operation are tried one after the other, so each is shown
    // to refuse on its own.
    storeSheets(*f.store).setQuickCapturePresented(true);
    EXPECT_FALSE(storeSections(*f.store).navigateApp(AppSection::statistics));
    storeSheets(*f.store).setQuickCapturePresented(false);
    storeDataOperations(*f.store).setDataOperationActive(true);
    EXPECT_FALSE(storeSections(*f.store).navigateApp(AppSection::statistics));
    storeDataOperations(*f.store).setDataOperationActive(false);
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::timeline);

    storeSelection(*f.store).setSelectedBlockID(numberedId(1));
    // The scheduler isn't advanced before the next count, so the additional save is made by the
    // navigation itself and not by the debounce.
    const std::size_t saves = f.saves();
    EXPECT_TRUE(storeSections(*f.store).navigateApp(AppSection::statistics));
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::statistics);
    EXPECT_EQ(f.saves(), saves + 1);
    // Changing the section also drops the block selection made above.
    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());

    // Going to the review does two more things: it switches the timeline to week mode and starts a
    // session for the week containing Wednesday.
    EXPECT_TRUE(storeSections(*f.store).navigateApp(AppSection::weeklyReview));
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::weeklyReview);
    EXPECT_EQ(storeNavigation(*f.store).timelineMode(), TimelineMode::week);
    ASSERT_TRUE(storeWeekReview(*f.store).weekReviewSession());
    EXPECT_EQ(storeWeekReview(*f.store).weekReviewSession()->week, WorklogWeek(wednesday, f.store->calendar()));

    // Leaving the review section closes the review.
    EXPECT_TRUE(storeSections(*f.store).navigateApp(AppSection::projects));
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::projects);
    EXPECT_FALSE(storeWeekReview(*f.store).weekReviewSession());
}

// A store showing statistics on Wednesday, its timelines scrolled, Tuesday holding two entries.
struct StatisticsEntryFixture : EditingFixture {
    // Runs from 9:00 to 10:00, in minutes since midnight.
    TimeBlock entry = block(1, 540, 600);
    // Starts the minute the entry ends. The two don't overlap yet, but any later end for the entry
    // runs into this block.
    TimeBlock neighbour = block(2, 600, 660);
    // The restore token as it was before an entry was opened; expectReturned requires a different
    // one.
    QUuid token;

    StatisticsEntryFixture()
    {
        store->setDays({{tuesday, {entry, neighbour}}});
        // Four different values, none of them zero, so offsets that were swapped or reset on the
        // way back can't pass unnoticed.
        storeNavigation(*store).setDayScrollOffset(120);
        storeNavigation(*store).setDayHorizontalOffset(5);
        storeNavigation(*store).setWeekScrollOffset(300);
        storeNavigation(*store).setWeekHorizontalOffset(40);
        EXPECT_TRUE(storeSections(*store).navigateApp(AppSection::statistics));
        // Read after the navigation, so that a later difference can't come from entering the
        // statistics.
        token = storeNavigation(*store).timelineScrollRestoreToken();
    }

    // The timeline scrolls to the entry while it is edited.
    void open()
    {
        // Passes a time fifteen hours into Tuesday instead of the day's key. The selected date is
        // later expected to equal the key, so the time within the day must not matter.
        storeStatistics(*store).openStatisticsEntry(tuesday.addingSeconds(15 * 3600), entry);
        storeNavigation(*store).setDayScrollOffset(0);
        storeNavigation(*store).setWeekHorizontalOffset(0);
    }

    // The full picture of a finished return: date back on Wednesday, origin cleared, all four
    // offsets restored, including the two that open() had overwritten, and a new restore token.
    void expectReturned() const
    {
        EXPECT_EQ(storeSelection(*store).selectedDate(), wednesday);
        EXPECT_FALSE(storeStatistics(*store).statisticsEntryOrigin());
        EXPECT_EQ(storeNavigation(*store).dayScrollOffset(), 120);
        EXPECT_EQ(storeNavigation(*store).dayHorizontalOffset(), 5);
        EXPECT_EQ(storeNavigation(*store).weekScrollOffset(), 300);
        EXPECT_EQ(storeNavigation(*store).weekHorizontalOffset(), 40);
        EXPECT_NE(storeNavigation(*store).timelineScrollRestoreToken(), token);
    }
};

TEST(WorklogStoreStatistics, AnEntryOpensOverTheStatisticsAndTheTimelineReturnsAfterwards)
{
    StatisticsEntryFixture f;
    f.open();
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), tuesday);
    // The origin holds the date selected before, which is where the return leads. Its presence
    // also marks that an entry visit is under way.
    EXPECT_EQ(storeStatistics(*f.store).statisticsEntryOrigin(), wednesday);
    EXPECT_EQ(storeEditors(*f.store).expandedBlockID(), f.entry.id);
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::statistics);

    // Not while the editor is open.
    storeStatistics(*f.store).finishStatisticsEntryIfReady();
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), tuesday);
    // An unchanged token shows that the early call did not restore the scroll position either.
    EXPECT_EQ(storeNavigation(*f.store).timelineScrollRestoreToken(), f.token);

    storeEditors(*f.store).closeExpandedBlock();
    storeStatistics(*f.store).finishStatisticsEntryIfReady();
    f.expectReturned();

    // Once returned, a further call changes nothing.
    const QUuid token = storeNavigation(*f.store).timelineScrollRestoreToken();
    // With the origin cleared there is nothing left to return from, so calling this repeatedly is
    // harmless and leaves the token alone.
    storeStatistics(*f.store).finishStatisticsEntryIfReady();
    EXPECT_EQ(storeNavigation(*f.store).timelineScrollRestoreToken(), token);
}

TEST(WorklogStoreStatistics, TheReturnWaitsForAChangeHandedToTheEntryEditor)
{
    StatisticsEntryFixture f;
    f.open();
    auto draft = draftOf(f.entry, today.addDays(-1));
    storeEditors(*f.store).setExpandedDraft(draft);
    // Ending at 10:30 overlaps the neighbour, which starts at 10:00, by half an hour. Saving
    // therefore returns false and leaves a pending change to be decided.
    draft->setEnd(u"10:30"_s);
    EXPECT_FALSE(storeEditors(*f.store).saveExpandedDraft(std::nullopt));
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    // The editor is already closed at this point, so a closed editor alone doesn't mean the edit
    // is over; the pending change has to be considered too.
    ASSERT_FALSE(storeEditors(*f.store).expandedBlockID());

    storeStatistics(*f.store).finishStatisticsEntryIfReady();
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), tuesday);
    EXPECT_TRUE(storeStatistics(*f.store).statisticsEntryOrigin());

    // Cancelling settles the change, and the same call that was held back above now completes the
    // return.
    storePendingChanges(*f.store).cancelPendingChange();
    storeStatistics(*f.store).finishStatisticsEntryIfReady();
    f.expectReturned();
}

TEST(WorklogStoreStatistics, NavigatingAwayFinishesAnEntryEditOnceItsEditorIsClosed)
{
    StatisticsEntryFixture f;
    f.open();
    storeEditors(*f.store).closeExpandedBlock();
    // There is no explicit finish here: the navigation itself has to complete the return before
    // showing the timeline.
    EXPECT_TRUE(storeSections(*f.store).navigateApp(AppSection::timeline));
    f.expectReturned();
    EXPECT_EQ(storeSections(*f.store).appSection(), AppSection::timeline);
}

TEST(WorklogStoreStatistics, AnEntryNoLongerOnItsDayOrOpenedWhileBusyDoesNothing)
{
    StatisticsEntryFixture f;
    // Same times and title as the entry but an id that Tuesday doesn't hold, so the lookup must go
    // by id and not by content.
    TimeBlock moved = f.entry;
    moved.id = numberedId(9);
    storeStatistics(*f.store).openStatisticsEntry(tuesday, moved);
    // The reverse case: a real entry, asked for on a day that doesn't contain it.
    storeStatistics(*f.store).openStatisticsEntry(wednesday, f.entry);
    storeSheets(*f.store).setQuickCapturePresented(true);
    storeStatistics(*f.store).openStatisticsEntry(tuesday, f.entry);
    storeSheets(*f.store).setQuickCapturePresented(false);
    storeDataOperations(*f.store).setDataOperationActive(true);
    storeStatistics(*f.store).openStatisticsEntry(tuesday, f.entry);

    // Checked once after all four attempts. One that got through would have set the origin, moved
    // the date and expanded the block, and nothing in between would have undone that.
    EXPECT_FALSE(storeStatistics(*f.store).statisticsEntryOrigin());
    EXPECT_EQ(storeSelection(*f.store).selectedDate(), wednesday);
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
