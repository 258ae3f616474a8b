/*
 * Tests opening the sheet that fills a day in bulk, and the way from its rows to the stored
 * blocks. Opening saves pending work, settles typed text and closes the other editors, then lists
 * the open stretches and the calendar copies to review up to the given time. Row edits have to
 * name both the open draft and one of its rows, or they are ignored. Applying turns the filled
 * rows into blocks of the day.
 */
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"

#include "EditingTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// At 10:00 the day has the open stretch 08:00-09:00 and the reviewCopy 09:00-10:00 to review.
const TimeBlock reviewCopy = calendarCopy(1, 540, 600);

TEST(WorklogStoreOpenBulkEntry, OpeningSavesClosesTheEditorsAndListsWhatIsOpen)
{
    EditingFixture f({reviewCopy});
    storeSelection(*f.store).setSelectedBlockID(reviewCopy.id);
    storeSheets(*f.store).setSearchPresented(true);
    int commits = 0;
    storeEditors(*f.store).setCommitActiveEditor([&] { ++commits; });
    // A save is left waiting, so that the one done by opening the sheet can be counted.
    WorklogStoreProbe::schedulePersistence(*f.store);
    const std::size_t saves = f.saves();

    storeBulkEntry(*f.store).openBulkEntry(at(today, 10));

    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    const BulkEntryDraft& draft = *storeBulkEntry(*f.store).bulkEntryDraft();
    EXPECT_EQ(draft.day, dayKey(today));
    EXPECT_EQ(draft.originalBlocks, f.day());
    ASSERT_EQ(draft.rows.size(), 2u);
    // A row for an open stretch stands for no block and has no original. This is how it differs
    // from the row for the calendar copy below.
    EXPECT_FALSE(draft.rows[0].original);
    EXPECT_EQ((std::pair{draft.rows[0].initialStart, draft.rows[0].initialEnd}),
              (std::pair<std::int64_t, std::int64_t>{480, 540}));
    EXPECT_EQ(draft.rows[1].original, reviewCopy);
    EXPECT_GE(commits, 1);
    EXPECT_EQ(f.saves(), saves + 1) << "saved at once";
    // The waiting save must be gone from the scheduler, or the same state would be written a
    // second time after the debounce.
    EXPECT_EQ(f.scheduler.pending(), 0u);
    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());
    EXPECT_FALSE(storeSheets(*f.store).searchPresented());
    EXPECT_TRUE(storeActivity(*f.store).busy());
}

TEST(WorklogStoreOpenBulkEntry, NothingOpensOverADragAChangeOrASheetNorWithNothingToFill)
{
    struct Row {
        const char* name;
        std::vector<TimeBlock> blocks;
        std::function<void(WorklogStore&)> arrange;
        bool saves;
    };
    // The block from 480 to 600 covers 08:00 to 10:00 completely, so nothing is left to fill. That
    // is found out only after saving, which is why this row alone expects a save; the other three
    // are refused before it.
    const Row rows[] = {
        {"nothing to fill", {block(2, 480, 600)}, [](WorklogStore&) {}, true},
        {"a drag in progress", {reviewCopy}, [](WorklogStore& s) { storeActivity(s).setIsInteracting(true); }, false},
        {"an open change",
         {reviewCopy},
         [](WorklogStore& s) { storePendingChanges(s).beginEntry(u"Open"_s, 700, 730); },
         false},
        {"an open sheet", {reviewCopy}, [](WorklogStore& s) { storeBulkEntry(s).openBulkEntry(at(today, 10)); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f(row.blocks);
        row.arrange(*f.store);
        // Both are recorded after the arrangement. In the last row a sheet is already open, and
        // the comparison shows that the second call does not replace it with a new draft.
        const std::optional<PendingChange> open = storePendingChanges(*f.store).pendingChange();
        const std::optional<BulkEntryDraft> sheet = storeBulkEntry(*f.store).bulkEntryDraft();
        // Something unsaved, so that a save would show.
        storeTemplates(*f.store).setQuickTemplates({});
        const std::size_t saves = f.saves();

        storeBulkEntry(*f.store).openBulkEntry(at(today, 10));

        EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), sheet);
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
        EXPECT_EQ(f.saves(), saves + (row.saves ? 1 : 0));
        // An open change blocks the sheet without a question, unlike typed text in an editor,
        // which the next test settles by asking.
        EXPECT_TRUE(f.asked.messages.empty());
    }
}

TEST(WorklogStoreOpenBulkEntry, TypedTextIsSettledBeforeTheSheetOpens)
{
    EditingFixture f({reviewCopy});
    storeEditors(*f.store).openTextMode(reviewCopy.id);
    const std::shared_ptr<WeekEntryDraft> typed = storeEditors(*f.store).inlineDraft();
    typed->setTitle(u"Planning"_s);

    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeBulkEntry(*f.store).openBulkEntry(at(today, 10));
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    // Comparing the pointers shows that the very same draft stays open, and not a fresh one
    // without the typed title.
    EXPECT_EQ(storeEditors(*f.store).inlineDraft(), typed);
    EXPECT_EQ(storeEditors(*f.store).editingBlockID(), reviewCopy.id);

    f.asked.answers = {KeepChangesAnswer::discard};
    storeBulkEntry(*f.store).openBulkEntry(at(today, 10));
    EXPECT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());
    EXPECT_EQ(f.day(), std::vector<TimeBlock>{reviewCopy});
    EXPECT_EQ(f.asked.messages.size(), 2u);
}

TEST(WorklogStoreOpenBulkEntry, RowEditsReachOnlyTheOpenDraftAndItsOwnRows)
{
    EditingFixture f({reviewCopy});
    storeBulkEntry(*f.store).openBulkEntry(at(today, 10));
    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    // This is a copy, because the draft in the store changes with the edits below.
    const BulkEntryDraft opened = *storeBulkEntry(*f.store).bulkEntryDraft();
    // The message serves as a marker: an ignored edit leaves it in place, an accepted one clears
    // it.
    storeBulkEntry(*f.store).setBulkEntryError(u"shown"_s);

    BulkEntryRow typed = opened.rows[0];
    typed.title = u"Mail"_s;
    typed.end = u"08:45"_s;
    // This edit names a known row but a foreign draft, as a late edit from a sheet that has been
    // closed would. The next one names the right draft but an unknown row.
    storeBulkEntry(*f.store).updateBulkEntryRow(typed, QUuid::createUuid());
    BulkEntryRow stranger = typed;
    stranger.id = QUuid::createUuid();
    storeBulkEntry(*f.store).updateBulkEntryRow(stranger, opened.id);
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), opened);
    EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryError(), u"shown"_s);

    // The row keeps the block it stands for and its initial minutes, whatever the edit carries.
    BulkEntryRow edited = typed;
    edited.original = block(7, 0, 60);
    edited.initialStart = 0;
    storeBulkEntry(*f.store).updateBulkEntryRow(edited, opened.id);
    ASSERT_TRUE(storeBulkEntry(*f.store).bulkEntryDraft());
    const BulkEntryRow& stored = storeBulkEntry(*f.store).bulkEntryDraft()->rows[0];
    EXPECT_EQ(stored.title, u"Mail"_s);
    EXPECT_EQ(stored.end, u"08:45"_s);
    EXPECT_FALSE(stored.original);
    EXPECT_EQ(stored.initialStart, 480);
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryError());

    EXPECT_TRUE(storeBulkEntry(*f.store).applyBulkEntry());
    const auto day = f.day();
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].title, u"Mail"_s);
    // The typed end 08:45 is 8 * 60 + 45 = 525, while the start is the row's initial 480. Had the
    // edit's initialStart of 0 been taken over, the kept value of 480 checked above would be lost.
    EXPECT_EQ((std::pair{day[0].startMinute, day[0].endMinute}), (std::pair<std::int64_t, std::int64_t>{480, 525}));
    // The row for the calendar copy was not edited, so applying leaves that block exactly as it
    // was.
    EXPECT_EQ(day[1], reviewCopy);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
