/*
 * Checks how a bulk entry sheet, filled in as a draft, is written to a day or refused. Each test
 * starts from a draft built out of the day's open slots and blocks, edits its rows, hands it to
 * the store and then applies it. A successful apply is one undo step and one save, and it closes
 * the draft. The refusals leave the day as it was, and those in the table also keep the draft and
 * set a message.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"

#include "EditingTestSupport.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// At 10:00 the day has an open stretch 08:00-09:00 and the copy 09:00-10:00 to review.
struct BulkFixture : EditingFixture {
    BulkFixture() : EditingFixture({calendarCopy(1, 540, 600)})
    {
        // The draft is a snapshot of the day at construction, so a later change to the stored day
        // makes it stale. Its rows come in time order: row 0 is the open stretch, row 1 the copy.
        draft = BulkEntryDraft::make(dayKey(today), storeDayQueries(*store).openSlots(dayKey(today), at(today, 10)),
                                     storeDayQueries(*store).blocks(dayKey(today)));
    }
    BulkEntryDraft draft;
};

TEST(WorklogStoreBulkEntry, ApplyingWritesTheChangedRowsAsOneStep)
{
    BulkFixture f;
    ASSERT_EQ(f.draft.rows.size(), 2u);
    f.draft.rows[0].title = u"Mail"_s;
    f.draft.rows[1].confirmActual = true;
    storeBulkEntry(*f.store).setBulkEntryDraft(f.draft);
    // A leftover message is planted so that the later check shows a successful apply clearing it.
    storeBulkEntry(*f.store).setBulkEntryError(u"shown"_s);
    const std::size_t saves = f.saves();

    EXPECT_TRUE(storeBulkEntry(*f.store).applyBulkEntry());

    const auto day = f.day();
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].title, u"Mail"_s);
    // 480 is 8 * 60, the 08:00 start of the open stretch; only the title was typed in.
    EXPECT_EQ(day[0].startMinute, 480);
    // Confirming converts the existing copy in place: it keeps its id but becomes logged and
    // detached from its calendar event.
    EXPECT_EQ(day[1].id, numberedId(1));
    EXPECT_EQ(day[1].kind, BlockKind::logged);
    EXPECT_EQ(day[1].calendarLinkState, CalendarLinkState::detached);
    EXPECT_EQ(storeSelection(*f.store).selectedBlockID(), day[0].id);
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryDraft());
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryError());
    EXPECT_EQ(f.undoSteps(), 1u);
    EXPECT_EQ(f.saves(), saves + 1);
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::bulk);
    ASSERT_TRUE(storeUndo(*f.store).entryCompletion());
    EXPECT_TRUE(storeUndo(*f.store).entryCompletion()->allOpenItemsCompleted);
}

TEST(WorklogStoreBulkEntry, ARefusedApplyExplainsAndWritesNothing)
{
    struct Row {
        const char* name;
        std::function<void(BulkFixture&)> arrange;
        QString error;
    };
    const Row rows[] = {
        {"no row changed", [](BulkFixture&) {}, l10n(u"Noch keine Zeile geändert.")},
        {"a row too short",
         [](BulkFixture& f) {
             f.draft.rows[0].title = u"Mail"_s;
             // 08:00 to 08:05 leaves five minutes, which is refused as too short.
             f.draft.rows[0].end = u"08:05"_s;
         },
         l10n(u"Bitte die markierten Zeiten korrigieren. Es wurde noch nichts übernommen.")},
        {"the day changed since opening",
         [](BulkFixture& f) {
             f.draft.rows[0].title = u"Mail"_s;
             // The copy now ends at 10:10 instead of 10:00, so the day no longer matches what the
             // draft was built from.
             f.store->setDays({{dayKey(today), {calendarCopy(1, 540, 610)}}});
         },
         l10n(u"Der Tagesplan wurde inzwischen geändert. Bitte die Schnelleingabe neu öffnen; es wurde nichts "
              u"überschrieben.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BulkFixture f;
        row.arrange(f);
        storeBulkEntry(*f.store).setBulkEntryDraft(f.draft);
        // Taken after arranging, because one of the cases changes the day itself.
        const auto before = f.day();

        EXPECT_FALSE(storeBulkEntry(*f.store).applyBulkEntry());

        EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryError(), row.error);
        EXPECT_EQ(storeBulkEntry(*f.store).bulkEntryDraft(), f.draft);
        EXPECT_EQ(f.day(), before);
        EXPECT_EQ(f.undoSteps(), 0u);
    }

    // A sheet of another day is not applied to the selected one.
    BulkFixture f;
    f.draft.rows[0].title = u"Mail"_s;
    storeBulkEntry(*f.store).setBulkEntryDraft(f.draft);
    storeSelection(*f.store).setSelectedDate(dayKey(today.addDays(1)));
    EXPECT_FALSE(storeBulkEntry(*f.store).applyBulkEntry());
    // Unlike the cases above, this refusal sets no message.
    EXPECT_FALSE(storeBulkEntry(*f.store).bulkEntryError());
    EXPECT_EQ(f.day().size(), 1u);
}

} // namespace
} // namespace kavel
