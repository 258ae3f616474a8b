#include "store/WorklogStore.h"

#include "StoreTestSupport.h"

#include "onboarding/model/OnboardingState.h"
#include "timeline/model/WeekEntryDraft.h"
#include "workflows/model/WeekReviewSession.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

std::shared_ptr<WeekEntryDraft> draft()
{
    return std::make_shared<WeekEntryDraft>(dayKey(today), std::nullopt, block(1, 540, 600));
}

TEST(WorklogStoreTransient, EachOpenEditorSheetOrOverlayMakesTheStoreBusy)
{
    struct Row {
        const char* name;
        std::function<void(WorklogStore&)> open;
    };
    const Row rows[] = {
        {"AI entry window", [](WorklogStore& s) { s.setAIEntriesPresented(true); }},
        {"quick capture", [](WorklogStore& s) { s.setQuickCapturePresented(true); }},
        {"template form", [](WorklogStore& s) { s.setTemplateFormOpen(true); }},
        {"introduction", [](WorklogStore& s) { s.introduction()->show(); }},
        {"data operation", [](WorklogStore& s) { s.setDataOperationActive(true); }},
        {"drag", [](WorklogStore& s) { s.setIsInteracting(true); }},
        {"inline editor", [](WorklogStore& s) { s.setEditingBlockID(numberedId(1)); }},
        {"expanded editor", [](WorklogStore& s) { s.setExpandedBlockID(numberedId(1)); }},
        {"duplicate", [](WorklogStore& s) { s.setDuplicatePlacement(block(1, 540, 600)); }},
        {"pending change",
         [](WorklogStore& s) { s.setPendingChange(PendingChange{dayKey(today), {}, block(1, 540, 600), {}, {}}); }},
        {"week draft", [](WorklogStore& s) { s.setWeekDraft(draft()); }},
        {"bulk fill-in", [](WorklogStore& s) { s.setBulkEntryDraft(BulkEntryDraft{}); }},
        {"empty review list", [](WorklogStore& s) { s.setReviewIDs(std::vector<QUuid>{}); }},
        {"search", [](WorklogStore& s) { s.setSearchPresented(true); }},
        {"report", [](WorklogStore& s) { s.setReportPresented(true); }},
        {"week review", [](WorklogStore& s) { s.setWeekReviewSession(WeekReviewSession{}); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        auto store = f.make();
        ASSERT_FALSE(store->busy());
        row.open(*store);
        EXPECT_TRUE(store->busy());
    }

    // A draft waiting for the user's decision, feedback and status lines do not count.
    StoreFixture f;
    auto store = f.make();
    WorklogStoreProbe::setWeekConfirmationDraft(*store, draft());
    WorklogStoreProbe::setActionFeedback(*store, {QUuid::createUuid(), WorklogActionFeedback::Kind::added});
    store->setStatusMessage(QStringLiteral("Ein Hinweis"));
    store->setRequestDataSettings(true);
    EXPECT_FALSE(store->busy());
}

TEST(WorklogStoreTransient, TheResetEndsEditingButKeepsFeedbackStatusAndView)
{
    StoreFixture f;
    auto store = f.make();
    store->setDays({{dayKey(today), {block(1, 540, 600)}}});
    store->setSelectedBlockID(numberedId(1));
    store->setEditingBlockID(numberedId(1));
    store->setInlineDraft(draft());
    store->setExpandedBlockID(numberedId(1));
    store->setWeekDraft(draft());
    WorklogStoreProbe::setWeekConfirmationDraft(*store, draft());
    store->setPendingChange(PendingChange{dayKey(today), {}, block(2, 600, 660), {}, {}});
    store->setBulkEntryDraft(BulkEntryDraft{});
    store->setBulkEntryError(QStringLiteral("Fehler"));
    store->setReviewIDs(std::vector<QUuid>{numberedId(1)});
    store->setReferenceFilter(WorklogReference{ReferenceKind::project, QStringLiteral("Alpha")});
    store->setSearchPresented(true);
    store->setQuickCapturePresented(true);
    store->setWeekReviewSession(WeekReviewSession{});
    store->setStatusMessage(QStringLiteral("Ein Hinweis"));
    WorklogStoreProbe::setActionFeedback(*store, {numberedId(5), WorklogActionFeedback::Kind::added});
    WorklogStoreProbe::acknowledgeEntry(*store, false, f.clock);

    WorklogStoreProbe::clearTransientState(*store);

    EXPECT_FALSE(store->selectedBlockID() || store->editingBlockID() || store->expandedBlockID() ||
                 store->pendingChange() || store->bulkEntryDraft() || store->bulkEntryError() ||
                 store->reviewIDs() || store->referenceFilter() || store->entryCompletion());
    EXPECT_EQ(store->inlineDraft(), nullptr);
    EXPECT_EQ(store->weekDraft(), nullptr);
    EXPECT_EQ(WorklogStoreProbe::weekConfirmationDraft(*store), nullptr);
    EXPECT_FALSE(store->searchPresented());
    // Left as they were:
    EXPECT_TRUE(store->quickCapturePresented());
    EXPECT_TRUE(store->weekReviewSession().has_value());
    EXPECT_EQ(store->statusMessage(), QStringLiteral("Ein Hinweis"));
    EXPECT_EQ(store->actionFeedback()->id, numberedId(5));
    EXPECT_EQ(store->days().at(dayKey(today)).size(), 1u);
}

TEST(WorklogStoreTransient, TheWindowWidthDecidesTheOpenSlotsPanelUntilTheUserChooses)
{
    StoreFixture f;
    auto store = f.make();
    store->adaptGapsPanel(1099.5);
    EXPECT_TRUE(store->gapsCollapsed());
    store->adaptGapsPanel(1100);
    EXPECT_FALSE(store->gapsCollapsed());

    store->toggleGapsPanel();
    EXPECT_TRUE(store->gapsCollapsed());
    store->adaptGapsPanel(1400);
    EXPECT_TRUE(store->gapsCollapsed());
    store->toggleGapsPanel();
    EXPECT_FALSE(store->gapsCollapsed());
    store->adaptGapsPanel(800);
    EXPECT_FALSE(store->gapsCollapsed());
}

TEST(WorklogStoreTransient, TheExpandedBlockIsLookedUpOnTheSelectedDay)
{
    StoreFixture f;
    auto store = f.make();
    store->setDays({{dayKey(today), {block(1, 540, 600)}}, {dayKey(today.addDays(1)), {block(2, 540, 600)}}});
    store->setExpandedBlockID(numberedId(1));
    EXPECT_EQ(store->expandedBlock(), block(1, 540, 600));
    store->setExpandedBlockID(numberedId(2));
    EXPECT_FALSE(store->expandedBlock().has_value());
}

} // namespace
} // namespace kavel
