/*
 * Covers the short-lived state of a store: open editors, sheets, drafts, feedback and the open
 * slots panel. One group of checks asks which of these make the store busy, which is what holds
 * back work such as a time zone change. Another fills nearly all of them and clears them in one
 * call, to separate what belongs to an edit in progress from what outlives it. The remaining
 * checks cover state that depends on something else: the panel on the window width, the expanded
 * block on the selected day.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSettingsRequests.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreUndo.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "store/WorklogStoreWeekReview.h"

#include "StoreTestSupport.h"

#include "onboarding/model/OnboardingState.h"
#include "timeline/model/WeekEntryDraft.h"
#include "workflows/model/WeekReviewSession.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Builds a new object at each call, so the inline, week and confirmation drafts set in one test
// are separate and clearing one cannot pass for clearing another.
std::shared_ptr<WeekEntryDraft> draft()
{
    return std::make_shared<WeekEntryDraft>(dayKey(today), std::nullopt, block(1, 540, 600));
}

// Each row opens one thing on a store of its own, so a state that is already open cannot hide one
// that fails to count. To cover a further editor or sheet, add a row with a readable name, which
// the trace prints on failure.
TEST(WorklogStoreTransient, EachOpenEditorSheetOrOverlayMakesTheStoreBusy)
{
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> open;
    };
    // The row with the empty review list matters because the list is optional: a review without
    // entries is still an open review, so the test must be whether a list is set, not whether it
    // holds ids.
    const Row rows[] = {
        {"AI entry window", [](WorklogStore& s) { storeSheets(s).setAIEntriesPresented(true); }},
        {"quick capture", [](WorklogStore& s) { storeSheets(s).setQuickCapturePresented(true); }},
        {"template form", [](WorklogStore& s) { storeSheets(s).setTemplateFormOpen(true); }},
        {"introduction", [](WorklogStore& s) { storeIntroduction(s).introduction()->show(); }},
        {"data operation", [](WorklogStore& s) { storeDataOperations(s).setDataOperationActive(true); }},
        {"drag", [](WorklogStore& s) { storeActivity(s).setIsInteracting(true); }},
        {"inline editor", [](WorklogStore& s) { storeEditors(s).setEditingBlockID(numberedId(1)); }},
        {"expanded editor", [](WorklogStore& s) { storeEditors(s).setExpandedBlockID(numberedId(1)); }},
        {"duplicate", [](WorklogStore& s) { storeBlockEdits(s).setDuplicatePlacement(block(1, 540, 600)); }},
        {"pending change",
         [](WorklogStore& s) {
             storePendingChanges(s).setPendingChange(PendingChange{dayKey(today), {}, block(1, 540, 600), {}, {}});
         }},
        {"week draft", [](WorklogStore& s) { storeWeekDrafts(s).setWeekDraft(draft()); }},
        {"bulk fill-in", [](WorklogStore& s) { storeBulkEntry(s).setBulkEntryDraft(BulkEntryDraft{}); }},
        {"empty review list", [](WorklogStore& s) { storeEditors(s).setReviewIDs(std::vector<QUuid>{}); }},
        {"search", [](WorklogStore& s) { storeSheets(s).setSearchPresented(true); }},
        {"report", [](WorklogStore& s) { storeSheets(s).setReportPresented(true); }},
        {"week review", [](WorklogStore& s) { storeWeekReview(s).setWeekReviewSession(WeekReviewSession{}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        auto store = f.make();
        // Without this check a store that is busy from the start would pass every row.
        ASSERT_FALSE(storeActivity(*store).busy());
        row.open(*store);
        EXPECT_TRUE(storeActivity(*store).busy());
    }

    // A draft waiting for the user's decision, feedback and status lines do not count.
    StoreFixture f;
    // All four states go onto the same store, so the single check at the end fails if any one of
    // them counts as busy. The week draft is the telling case: as a week draft it makes the store
    // busy, as a confirmation draft it does not.
    auto store = f.make();
    WorklogStoreProbe::setWeekConfirmationDraft(*store, draft());
    WorklogStoreProbe::setActionFeedback(*store, {QUuid::createUuid(), WorklogActionFeedback::Kind::added});
    storeBanners(*store).setStatusMessage(QStringLiteral("Ein Hinweis"));
    storeSettingsRequests(*store).setRequestDataSettings(true);
    EXPECT_FALSE(storeActivity(*store).busy());
}

TEST(WorklogStoreTransient, TheResetEndsEditingButKeepsFeedbackStatusAndView)
{
    StoreFixture f;
    auto store = f.make();
    // The day holds only block 1, the one that the selection and both editors refer to. The count
    // at the end can then show that the reset leaves the log itself alone.
    store->setDays({{dayKey(today), {block(1, 540, 600)}}});
    storeSelection(*store).setSelectedBlockID(numberedId(1));
    storeEditors(*store).setEditingBlockID(numberedId(1));
    storeEditors(*store).setInlineDraft(draft());
    storeEditors(*store).setExpandedBlockID(numberedId(1));
    storeWeekDrafts(*store).setWeekDraft(draft());
    WorklogStoreProbe::setWeekConfirmationDraft(*store, draft());
    // Block 2 exists only in this pending change. Since the day still has one block after the
    // reset, the change is discarded and not applied.
    storePendingChanges(*store).setPendingChange(PendingChange{dayKey(today), {}, block(2, 600, 660), {}, {}});
    storeBulkEntry(*store).setBulkEntryDraft(BulkEntryDraft{});
    storeBulkEntry(*store).setBulkEntryError(QStringLiteral("Fehler"));
    storeEditors(*store).setReviewIDs(std::vector<QUuid>{numberedId(1)});
    storeSearch(*store).setReferenceFilter(WorklogReference{ReferenceKind::project, QStringLiteral("Alpha")});
    storeSheets(*store).setSearchPresented(true);
    storeSheets(*store).setQuickCapturePresented(true);
    storeWeekReview(*store).setWeekReviewSession(WeekReviewSession{});
    storeBanners(*store).setStatusMessage(QStringLiteral("Ein Hinweis"));
    // The fixed id makes it possible to recognise this very feedback later. It must survive both
    // the acknowledgement below and the reset.
    WorklogStoreProbe::setActionFeedback(*store, {numberedId(5), WorklogActionFeedback::Kind::added});
    WorklogStoreProbe::acknowledgeEntry(*store, false, f.clock);

    WorklogStoreProbe::clearTransientState(*store);

    // Joined in one expression because all of these are optional values; a failure says that
    // something was left over, not which one. The drafts are shared pointers and are compared with
    // nullptr separately.
    EXPECT_FALSE(storeSelection(*store).selectedBlockID() || storeEditors(*store).editingBlockID() ||
                 storeEditors(*store).expandedBlockID() || storePendingChanges(*store).pendingChange() ||
                 storeBulkEntry(*store).bulkEntryDraft() || storeBulkEntry(*store).bulkEntryError() ||
                 storeEditors(*store).reviewIDs() || storeSearch(*store).referenceFilter() ||
                 storeUndo(*store).entryCompletion());
    EXPECT_EQ(storeEditors(*store).inlineDraft(), nullptr);
    EXPECT_EQ(storeWeekDrafts(*store).weekDraft(), nullptr);
    EXPECT_EQ(WorklogStoreProbe::weekConfirmationDraft(*store), nullptr);
    // The reset closes the search sheet but not quick capture, although both make the store busy.
    // Being busy is therefore no guide to what the reset clears.
    EXPECT_FALSE(storeSheets(*store).searchPresented());
    // Left as they were:
    EXPECT_TRUE(storeSheets(*store).quickCapturePresented());
    // The week review stays open too, so the store is still busy after the reset.
    EXPECT_TRUE(storeWeekReview(*store).weekReviewSession().has_value());
    EXPECT_EQ(storeBanners(*store).statusMessage(), QStringLiteral("Ein Hinweis"));
    EXPECT_EQ(storeUndo(*store).actionFeedback()->id, numberedId(5));
    EXPECT_EQ(store->allDays().at(dayKey(today)).size(), 1u);
}

TEST(WorklogStoreTransient, TheWindowWidthDecidesTheOpenSlotsPanelUntilTheUserChooses)
{
    StoreFixture f;
    auto store = f.make();
    // The limit is 1100 and belongs to the wide side: half a unit below it the panel is collapsed,
    // at exactly 1100 it is open.
    storeNavigation(*store).adaptGapsPanel(1099.5);
    EXPECT_TRUE(storeNavigation(*store).gapsCollapsed());
    storeNavigation(*store).adaptGapsPanel(1100);
    EXPECT_FALSE(storeNavigation(*store).gapsCollapsed());

    // From the first toggle on, the user's choice wins. The panel is closed here, and the width of
    // 1400 that follows would open it if the width still decided.
    storeNavigation(*store).toggleGapsPanel();
    EXPECT_TRUE(storeNavigation(*store).gapsCollapsed());
    storeNavigation(*store).adaptGapsPanel(1400);
    EXPECT_TRUE(storeNavigation(*store).gapsCollapsed());
    storeNavigation(*store).toggleGapsPanel();
    EXPECT_FALSE(storeNavigation(*store).gapsCollapsed());
    // The opposite case: the user has opened the panel, and 800 would collapse it by width. Both
    // directions are needed, since a panel stuck in one state would pass either alone.
    storeNavigation(*store).adaptGapsPanel(800);
    EXPECT_FALSE(storeNavigation(*store).gapsCollapsed());
}

TEST(WorklogStoreTransient, TheExpandedBlockIsLookedUpOnTheSelectedDay)
{
    StoreFixture f;
    auto store = f.make();
    // No day is selected explicitly, so the lookup uses the day the store starts on, which is
    // today. Block 2 is put on the next day to be out of its reach.
    store->setDays({{dayKey(today), {block(1, 540, 600)}}, {dayKey(today.addDays(1)), {block(2, 540, 600)}}});
    storeEditors(*store).setExpandedBlockID(numberedId(1));
    EXPECT_EQ(storeEditors(*store).expandedBlock(), block(1, 540, 600));
    // The id is accepted although its block lies on another day. The lookup then gives no value
    // instead of searching the other days, so callers must expect an expanded id without a block.
    storeEditors(*store).setExpandedBlockID(numberedId(2));
    EXPECT_FALSE(storeEditors(*store).expandedBlock().has_value());
}

} // namespace
} // namespace kavel
