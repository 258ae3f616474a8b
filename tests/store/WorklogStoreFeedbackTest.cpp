/*
 * Checks the two confirmations the store gives after an action: the banner, which offers an undo,
 * and the badge, which says whether the open time is now filled. The banner carries the ID of an
 * undo step, and its undo works only while that step is on the stack and the store is not busy.
 * Both confirmations are withheld while saving fails. Both are dismissed by ID, so a dismissal
 * meant for another one leaves them alone.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreUndo.h"

#include "StoreTestSupport.h"

#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using Kind = WorklogActionFeedback::Kind;

struct FeedbackFixture : StoreFixture {
    // Made by the base fixture, which is complete before this member is initialised and is
    // destroyed after it.
    std::unique_ptr<WorklogStore> store = make();
    const Date day = dayKey(today);

    // An action as the editing operations run it: step, change, save, then the banner.
    void act(int n, Kind kind = Kind::added)
    {
        // The number also sets the time: 1 gives 60 to 90 and 2 gives 120 to 150, so repeated
        // actions do not overlap.
        editDay(*store, day, [n](auto& blocks) { blocks.push_back(block(n, 60 * n, 60 * n + 30)); });
        // Has to come before the banner: whether saving fails is known only once the save has run,
        // and after a failure no banner may appear.
        storeSaving(*store).flushPersistence();
        WorklogStoreProbe::showActionFeedback(*store, kind);
    }
};

TEST(WorklogStoreFeedback, TheBannerCarriesTheIdOfTheStepJustRecorded)
{
    FeedbackFixture f;
    f.act(1, Kind::moved);
    ASSERT_TRUE(storeUndo(*f.store).actionFeedback().has_value());
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->id, WorklogStoreProbe::undoStack(*f.store).back().id);
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->label(), l10n(u"Eintrag verschoben"));
    EXPECT_TRUE(storeUndo(*f.store).canUndoFeedback());

    // The next step takes the banner away before its own is shown.
    WorklogStoreProbe::registerUndo(*f.store, f.day);
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback().has_value());
}

TEST(WorklogStoreFeedback, NoBannerOrBadgeWhileSavingFails)
{
    FeedbackFixture f;
    // Set before the action, so the flush inside act() already fails.
    f.persistence->saveFailure = QStringLiteral("voll");
    f.act(1);
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback().has_value());
    WorklogStoreProbe::acknowledgeEntry(*f.store, true, f.clock);
    EXPECT_FALSE(storeUndo(*f.store).entryCompletion().has_value());
}

TEST(WorklogStoreFeedback, TheBannersUndoUndoesItsOwnStepOnlyAndSavesAtOnce)
{
    FeedbackFixture f;
    f.act(1);
    f.act(2);
    const QUuid id = storeUndo(*f.store).actionFeedback()->id;

    storeUndo(*f.store).undoFeedback(id);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(f.day).size(), 1u);
    // The state written last already lacks the second block, and the empty scheduler shows that no
    // delayed save is still due.
    EXPECT_EQ(f.persistence->saved.back().days.at(f.day).size(), 1u);
    EXPECT_EQ(f.scheduler.pending(), 0u);

    // Its step is gone: the same id undoes nothing more.
    EXPECT_FALSE(storeUndo(*f.store).canUndoFeedback());
    // The step of the first action is still on the stack. An undo that ignored the ID would take
    // that one back and leave 0 blocks instead of 1.
    storeUndo(*f.store).undoFeedback(id);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(f.day).size(), 1u);
}

TEST(WorklogStoreFeedback, TheBannerCannotUndoOnceItsStepIsNoLongerTheNewestOrTheStoreIsBusy)
{
    FeedbackFixture f;
    f.act(1);
    const QUuid id = storeUndo(*f.store).actionFeedback()->id;

    // An open report makes the store busy. The undo is then refused, not deferred: the block is
    // still there after the call, and the banner can undo again once the report is closed.
    storeSheets(*f.store).setReportPresented(true);
    EXPECT_FALSE(storeUndo(*f.store).canUndoFeedback());
    storeUndo(*f.store).undoFeedback(id);
    EXPECT_EQ(storeDayQueries(*f.store).blocks(f.day).size(), 1u);
    storeSheets(*f.store).setReportPresented(false);
    EXPECT_TRUE(storeUndo(*f.store).canUndoFeedback());

    // Undone by the command: the banner's step is no longer on the stack.
    storeUndo(*f.store).undoLastTimeChange();
    // The banner is put back by hand with its old ID, so the refusal comes from the missing step
    // and not from a missing banner.
    WorklogStoreProbe::setActionFeedback(*f.store, {id, Kind::added});
    EXPECT_FALSE(storeUndo(*f.store).canUndoFeedback());
}

TEST(WorklogStoreFeedback, ADismissalOnlyRemovesTheConfirmationItNames)
{
    FeedbackFixture f;
    f.act(1);
    WorklogStoreProbe::acknowledgeEntry(*f.store, false, f.clock);
    const auto feedback = storeUndo(*f.store).actionFeedback();
    const auto completion = storeUndo(*f.store).entryCompletion();
    ASSERT_TRUE(feedback && completion);

    // Fresh IDs match neither confirmation, so both calls must leave everything as it is.
    storeUndo(*f.store).dismissActionFeedback(QUuid::createUuid());
    storeUndo(*f.store).dismissEntryCompletion(QUuid::createUuid());
    EXPECT_EQ(storeUndo(*f.store).actionFeedback(), feedback);
    EXPECT_EQ(storeUndo(*f.store).entryCompletion(), completion);

    storeUndo(*f.store).dismissActionFeedback(feedback->id);
    storeUndo(*f.store).dismissEntryCompletion(completion->id);
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback().has_value());
    EXPECT_FALSE(storeUndo(*f.store).entryCompletion().has_value());
}

TEST(WorklogStoreFeedback, TheBadgeSaysWhetherTheDayIsNowComplete)
{
    struct Row {
        const char* name;
        // Whether something was open before the entry. It is passed in because the day as it
        // stands afterwards no longer shows it.
        bool hadOpenItems;
        // 480 to 600 covers 08:00 to 10:00 in full, while 480 to 560 leaves the last 40 minutes
        // open.
        std::vector<TimeBlock> dayAfter;
        // True only if something was open before and nothing is now; a day that was already full
        // does not count as newly completed.
        bool expected;
    };
    // At 10:00 on a working day the open time runs from 08:00.
    const Row rows[] = {
        {"last gap filled", true, {block(1, 480, 600)}, true},
        {"a gap is left", true, {block(1, 480, 560)}, false},
        {"nothing was open", false, {block(1, 480, 600)}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FeedbackFixture f;
        f.store->setDays({{f.day, row.dayAfter}});
        WorklogStoreProbe::acknowledgeEntry(*f.store, row.hadOpenItems, f.clock);
        ASSERT_TRUE(storeUndo(*f.store).entryCompletion().has_value());
        EXPECT_EQ(storeUndo(*f.store).entryCompletion()->allOpenItemsCompleted, row.expected);
        EXPECT_EQ(storeUndo(*f.store).entryCompletion()->label(),
                  row.expected ? l10n(u"Für jetzt vollständig") : l10n(u"Übernommen"));
    }
}

} // namespace
} // namespace kavel
