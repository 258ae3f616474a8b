/*
 * Checks the edits made to single blocks on the timeline: moving, resizing, removing, accepting
 * and duplicating. An edit that meets no obstacle is written at once with an undo step; one that
 * overlaps another block, and a placed duplicate, waits as a pending change until it is confirmed.
 * Before an edit replaces an open change or typed text the store asks, and the tests script the
 * replies in asked.answers and compare the questions in asked.messages. Each case starts from an
 * EditingFixture with the given blocks on today, and times are minutes since midnight.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreBlockEdits.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "EditingTestSupport.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// The widest visible range, from midnight to minute 1440, the end of the day. With it the range
// only stops blocks at the edges of the day.
const MinuteRange wholeDay{0, 1440};

TEST(WorklogStoreBlockEdits, AMoveSnapsToFiveMinutesInsideTheVisibleRange)
{
    struct Row {
        const char* name;
        std::int64_t requested;
        MinuteRange range;
        std::int64_t start;
    };
    // The block is 60 minutes long. 547 snaps to 545; at 1170 it would end at 1230, so the bound
    // of 1200 pushes the start back to 1140; 100 is lifted to the lower bound of 360.
    const Row rows[] = {
        {"snapped", 547, wholeDay, 545},
        {"ending at the upper bound", 1170, {360, 1200}, 1140},
        {"kept below the lower bound", 100, {360, 1200}, 360},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({block(1, 480, 540)});
        storeBlockEdits(*f.store).moveBlock(numberedId(1), row.requested, row.range);
        // Nothing overlaps, so no confirmation is needed and the new time is already in the log.
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(f.find(numberedId(1))->startMinute, row.start);
        EXPECT_EQ(f.find(numberedId(1))->endMinute, row.start + 60);
        EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::moved);
    }
}

// A split is offered only when exactly one block is hit and enough of it is left on both sides.
// Other overlaps become an ordinary pending change without a block to cut.
TEST(WorklogStoreBlockEdits, AMoveStrictlyInsideOneBlockProposesASplit)
{
    const TimeBlock host = block(1, 540, 720);
    const TimeBlock moved = block(2, 800, 830);
    struct Row {
        const char* name;
        std::vector<TimeBlock> others;
        std::int64_t requested;
        bool split;
        std::size_t overlaps;
    };
    // The moved block lasts 30 minutes. At 615 it covers 615 to 645, well inside 540 to 720. At
    // 545 only 5 minutes of the host would remain in front, and at 700 it would run to 730, past
    // the host's end. In the last row the neighbour ends at 560 and is not touched, so the split
    // still applies.
    const Row rows[] = {
        {"inside one block", {host}, 615, true, 1},
        {"5 minutes after the host's start", {host}, 545, false, 1},
        {"partly overlapping", {host}, 700, false, 1},
        {"inside two nested blocks", {host, block(3, 600, 700)}, 615, false, 2},
        {"inside one block beside another", {host, block(3, 540, 560)}, 615, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<TimeBlock> blocks = row.others;
        blocks.push_back(moved);
        EditingFixture f(blocks);
        const auto before = f.day();

        storeBlockEdits(*f.store).moveBlock(moved.id, row.requested, wholeDay);

        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
        EXPECT_EQ(change.original, moved);
        // The requested minutes are all multiples of five, so snapping leaves them as they are.
        EXPECT_EQ(change.candidate.startMinute, row.requested);
        EXPECT_EQ(change.splitOriginal.has_value(), row.split);
        if (row.split) {
            // The host is stored uncut in the change; the cutting is left to the confirmation.
            EXPECT_EQ(change.splitOriginal, host);
        }
        EXPECT_EQ(storePendingChanges(*f.store).conflicts(change.candidate).size(), row.overlaps);
        EXPECT_EQ(f.day(), before) << "nothing is written before the confirmation";
    }
}

TEST(WorklogStoreBlockEdits, AMoveBackToWhereTheBlockWasChangesNothing)
{
    // The block lies inside another one; dropping it where it is must not cut that one.
    EditingFixture f({block(1, 540, 720), block(2, 600, 630)});
    const auto before = f.day();
    // 601 snaps back to 600, the block's own start. The comparison therefore has to follow the
    // snapping, or this small slip would propose cutting the block around it.
    storeBlockEdits(*f.store).moveBlock(numberedId(2), 601, wholeDay);
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(f.day(), before);
    EXPECT_EQ(f.undoSteps(), 0u);

    // Nor does it ask about a draft that is open meanwhile.
    auto draft = draftOf(block(2, 600, 630));
    // The typed note makes the draft differ from its block; a draft without changes would give no
    // reason to ask.
    draft->setNote(u"typed"_s);
    storeEditors(*f.store).setExpandedBlockID(numberedId(2));
    storeEditors(*f.store).setExpandedDraft(draft);
    // No answer is scripted for these two drags, because neither may lead to a question.
    storeBlockEdits(*f.store).moveBlock(numberedId(2), 600, wholeDay);
    storeBlockEdits(*f.store).resizeBlock(numberedId(2), std::nullopt, 630, wholeDay);
    EXPECT_TRUE(f.asked.messages.empty());
    EXPECT_EQ(storeEditors(*f.store).expandedDraft(), draft);
}

TEST(WorklogStoreBlockEdits, ADragOverAnOpenChangeAsksAndReplacesItOnceSavedOrDiscarded)
{
    const TimeBlock dragged = block(1, 480, 540);
    // A new entry, since it has no original. Block 9 is not in the log, so finding it there later
    // proves that the open change was written.
    const PendingChange open{dayKey(today), std::nullopt, block(9, 800, 830), std::nullopt, std::nullopt};
    struct Row {
        const char* name;
        KeepChangesAnswer answer;
        bool dragged;
        bool openWritten;
    };
    const Row rows[] = {
        {"keep editing", KeepChangesAnswer::keepEditing, false, false},
        {"discard", KeepChangesAnswer::discard, true, false},
        {"save", KeepChangesAnswer::save, true, true},
    };
    // Each drag is paired with the block it should lead to, so the move and the resize go through
    // the same three answers. Neither result reaches 800, where block 9 would lie after a save.
    const std::pair<std::function<void(WorklogStore&)>, TimeBlock> drags[] = {
        {[&](WorklogStore& s) { storeBlockEdits(s).moveBlock(dragged.id, 600, wholeDay); },
         withTimes(dragged, 600, 660)},
        {[&](WorklogStore& s) { storeBlockEdits(s).resizeBlock(dragged.id, std::nullopt, 600, wholeDay); },
         withTimes(dragged, 480, 600)},
    };
    for (const Row& row : rows) {
        for (const auto& [drag, result] : drags) {
            SCOPED_TRACE(row.name);
            EditingFixture f({dragged});
            storePendingChanges(*f.store).setPendingChange(open);
            f.asked.answers = {row.answer};
            drag(*f.store);
            // Exactly one question, whatever the answer: the drag that follows must not ask again.
            EXPECT_EQ(f.asked.messages, std::vector<QString>{entryQuestion()});
            if (row.dragged) {
                EXPECT_FALSE(storePendingChanges(*f.store).pendingChange())
                    << "nothing overlaps: the drag is confirmed at once";
                EXPECT_EQ(f.find(dragged.id), result);
            } else {
                EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
                EXPECT_EQ(f.find(dragged.id), dragged);
            }
            // Only "save" puts the open entry into the log; "discard" and "keep editing" both
            // leave it out.
            EXPECT_EQ(f.find(numberedId(9)).has_value(), row.openWritten);
        }
    }
}

// Keeping the draft means dropping the drag: neither the block nor the draft may change.
TEST(WorklogStoreBlockEdits, DragsAreRefusedWhileADraftIsKept)
{
    const TimeBlock dragged = block(1, 480, 540);
    EditingFixture f({dragged});
    auto draft = draftOf(dragged);
    draft->setNote(u"typed"_s);
    storeEditors(*f.store).setExpandedBlockID(dragged.id);
    storeEditors(*f.store).setExpandedDraft(draft);
    // One answer for each drag, since being refused once does not settle the question for the
    // next.
    f.asked.answers = {KeepChangesAnswer::keepEditing, KeepChangesAnswer::keepEditing};
    storeBlockEdits(*f.store).moveBlock(dragged.id, 600, wholeDay);
    storeBlockEdits(*f.store).resizeBlock(dragged.id, std::nullopt, 600, wholeDay);
    EXPECT_EQ(f.find(dragged.id), dragged);
    EXPECT_EQ(storeEditors(*f.store).expandedDraft(), draft);
    EXPECT_EQ(f.asked.messages.size(), 2u);
}

TEST(WorklogStoreBlockEdits, ASavedDraftIsNotUndoneByTheDragThatAskedForIt)
{
    const TimeBlock dragged = block(1, 480, 540);
    EditingFixture f({dragged});
    auto draft = draftOf(dragged);
    draft->setTitle(u"Retitled"_s);
    storeEditors(*f.store).setEditingBlockID(dragged.id);
    storeEditors(*f.store).setInlineDraft(draft);
    f.asked.answers = {KeepChangesAnswer::save};

    // The answer saves the new title while the move is under way. The move has to start from the
    // block as it is after that save; a copy taken before the question would bring the old title
    // back.
    storeBlockEdits(*f.store).moveBlock(dragged.id, 600, wholeDay);

    EXPECT_EQ(f.find(dragged.id)->title, u"Retitled"_s);
    EXPECT_EQ(f.find(dragged.id)->startMinute, 600);
}

TEST(WorklogStoreBlockEdits, AResizeMovesOnlyTheDraggedEdge)
{
    struct Row {
        const char* name;
        TimeBlock block;
        // An edge without a value is not being dragged and has to keep its minute.
        std::optional<std::int64_t> start;
        std::optional<std::int64_t> end;
        MinuteRange range;
        std::int64_t expectedStart;
        std::int64_t expectedEnd;
    };
    // A dragged edge snaps to five minutes and leaves the block at least 10 long: a start dragged
    // to 700 stops at 590 before the end at 600. The block of 8 minutes is below that already, so
    // 603 is taken unsnapped and 592 leaves it at 598 instead of stretching it to 10. The block
    // from 600 to 590 ends up empty at 590, with its end unmoved.
    const Row rows[] = {
        {"bottom edge snapped", block(1, 540, 600), std::nullopt, 612, wholeDay, 540, 610},
        {"top edge past the end", block(1, 540, 600), 700, std::nullopt, wholeDay, 590, 600},
        {"bottom edge past the start", block(1, 540, 600), std::nullopt, 500, wholeDay, 540, 550},
        {"top edge held by the range", block(1, 540, 600), 300, std::nullopt, {360, 1200}, 360, 600},
        {"bottom edge held by the range", block(1, 540, 600), std::nullopt, 1300, {360, 1200}, 540, 1200},
        {"a short block follows the minute", block(1, 590, 598), std::nullopt, 603, wholeDay, 590, 603},
        {"a short block shrinks no further", block(1, 590, 598), std::nullopt, 592, wholeDay, 590, 598},
        {"a reversed block is not reversed further", block(1, 600, 590), 620, std::nullopt, wholeDay, 590, 590},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({row.block});
        // The preview computes the result without writing it, so the rows can check the times
        // apart from undo and saving.
        const std::optional<TimeBlock> preview =
            storeBlockEdits(*f.store).resizePreview(row.block.id, row.start, row.end, row.range);
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->startMinute, row.expectedStart);
        EXPECT_EQ(preview->endMinute, row.expectedEnd);
        EXPECT_EQ(preview->title, row.block.title);
    }

    EditingFixture f({block(1, 540, 600)});
    // An unknown identifier gives no preview.
    EXPECT_FALSE(storeBlockEdits(*f.store).resizePreview(numberedId(5), 500, std::nullopt, wholeDay));
    storeBlockEdits(*f.store).resizeBlock(numberedId(1), std::nullopt, 612, wholeDay);
    EXPECT_EQ(f.find(numberedId(1))->endMinute, 610);
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::resized);
    // An edge dropped where it was changes nothing.
    storeBlockEdits(*f.store).resizeBlock(numberedId(1), std::nullopt, 611, wholeDay);
    // 611 snaps to 610, where the edge already is, so only the first resize has left an undo step.
    EXPECT_EQ(f.undoSteps(), 1u);
}

// A calendar copy that was simply deleted would come back with the next reading of the calendar.
// The removal therefore also records its event as suppressed, and undo has to take back both.
TEST(WorklogStoreBlockEdits, RemovingACalendarCopyKeepsItsEventAway)
{
    TimeBlock accepted = calendarCopy(2, 600, 660);
    // An accepted copy is logged and detached, but it still carries the identifiers of its event,
    // so removing it has to suppress the event too.
    accepted.kind = BlockKind::logged;
    accepted.calendarLinkState = CalendarLinkState::detached;
    struct Row {
        const char* name;
        TimeBlock block;
        std::set<CalendarEventReference> suppressed;
    };
    const Row rows[] = {
        {"a linked copy", calendarCopy(1, 540, 600), {eventOf(1)}},
        {"an accepted copy", accepted, {eventOf(2)}},
        {"a plain entry", block(3, 700, 760), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({row.block, block(4, 800, 860)});
        const auto before = f.day();
        const std::size_t saves = f.saves();

        storeBlockEdits(*f.store).removeBlock(row.block.id);

        EXPECT_FALSE(f.find(row.block.id));
        EXPECT_TRUE(f.find(numberedId(4)));
        EXPECT_EQ(f.suppressed(), row.suppressed);
        // The block and the suppression form a single step, so one undo restores the two together.
        EXPECT_EQ(f.undoSteps(), 1u);
        // The removal saves by itself: the test calls no flush.
        EXPECT_EQ(f.saves(), saves + 1);
        EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::deleted);

        storeUndo(*f.store).undoLastTimeChange();
        EXPECT_EQ(f.day(), before);
        EXPECT_TRUE(f.suppressed().empty());
    }

    // Removing an unknown identifier leaves the day alone and adds no undo step that would do
    // nothing.
    EditingFixture f({block(1, 540, 600)});
    storeBlockEdits(*f.store).removeBlock(numberedId(5));
    EXPECT_EQ(f.day().size(), 1u);
    EXPECT_EQ(f.undoSteps(), 0u);
}

TEST(WorklogStoreBlockEdits, RemovingABlockClosesTheEditorsThatShowIt)
{
    const TimeBlock removed = block(1, 540, 600);
    const TimeBlock other = block(2, 600, 660);
    EditingFixture f({removed, other});
    // The same block is open in both editors, and the inline draft holds typed text. That text
    // must not keep the removal from closing them.
    auto inline_ = draftOf(removed);
    inline_->setTitle(u"typed"_s);
    storeSelection(*f.store).setSelectedBlockID(removed.id);
    storeEditors(*f.store).setEditingBlockID(removed.id);
    storeEditors(*f.store).setInlineDraft(inline_);
    storeEditors(*f.store).setExpandedBlockID(removed.id);
    storeEditors(*f.store).setExpandedDraft(draftOf(removed));
    storeEditors(*f.store).setTitleFocusRequestID(removed.id);

    storeBlockEdits(*f.store).removeBlock(removed.id);

    EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());
    EXPECT_FALSE(storeEditors(*f.store).editingBlockID());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft()) << "a draft of a removed block could never be written";
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
    EXPECT_FALSE(storeEditors(*f.store).expandedDraft());
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
    // With the drafts gone, nothing is left that could hold up a change of week.
    EXPECT_TRUE(storeWeekDrafts(*f.store).resolveWeekDraft());

    // Editors of another block stay as they are.
    auto otherDraft = draftOf(other);
    storeSelection(*f.store).setSelectedBlockID(other.id);
    storeEditors(*f.store).setExpandedBlockID(other.id);
    storeEditors(*f.store).setExpandedDraft(otherDraft);
    // Replaces the day directly, so the block removed next is not the one the editors show.
    f.store->setDays({{dayKey(today), {other, block(3, 700, 760)}}});
    storeBlockEdits(*f.store).removeBlock(numberedId(3));
    EXPECT_EQ(storeSelection(*f.store).selectedBlockID(), other.id);
    EXPECT_EQ(storeEditors(*f.store).expandedDraft(), otherDraft);
}

// A title and a note the log already holds stay whole, in the store and in what it saves, however
// they come back onto a day and whatever else of their entry is edited; only entered text is cut.
TEST(WorklogStoreBlockEdits, StoredLongTextsStayWholeThroughEditsUndoAndRedo)
{
    TimeBlock stored = block(1, 540, 720);
    // Written so by another program: beyond the bounds, and with a space at the end.
    stored.title = QString(2000, u't') + u' ';
    // Long enough, like the title, that entered text of this length would be cut. The space at the
    // end of the title would likewise show any trimming.
    stored.note = QString(200000, u'n');
    const Date yesterday = dayKey(today.addDays(-1));
    const struct {
        const char* name;
        // How many blocks should carry the long texts afterwards: two after a split, because both
        // halves keep the title and the note, and otherwise one.
        std::size_t carriers;
        std::function<void(WorklogStore&)> act;
    } paths[] = {
        {"a delete undone", 1,
         [&](WorklogStore& store) {
             storeBlockEdits(store).removeBlock(stored.id);
             storeUndo(store).undoLastTimeChange();
         }},
        {"a delete undone, redone and undone", 1,
         [&](WorklogStore& store) {
             storeBlockEdits(store).removeBlock(stored.id);
             storeUndo(store).undoLastTimeChange();
             storeUndo(store).redoLastChange();
             storeUndo(store).undoLastTimeChange();
         }},
        {"a time change", 1,
         [&](WorklogStore& store) { storePendingChanges(store).requestTimeChange(withTimes(stored, 540, 700)); }},
        {"a split by a moved entry", 2,
         [&](WorklogStore& store) {
             // Block 2 lasts 30 minutes and lands on 615 to 645, inside 540 to 720, so the stored
             // block is cut into a part before it and a part after it.
             storeBlockEdits(store).moveBlock(numberedId(2), 615, wholeDay);
             // An ASSERT returns only from this lambda, which it may do because the lambda returns
             // nothing. The checks after act() still run.
             ASSERT_TRUE(storePendingChanges(store).pendingChange() &&
                         storePendingChanges(store).pendingChange()->splitOriginal);
             storePendingChanges(store).confirmPendingChange(false, false);
         }},
        {"a move to another day undone", 1,
         [&](WorklogStore& store) {
             // Both days have to be captured before setDays, or the undo step would hold the state
             // after the move twice.
             const std::vector<WorklogUndoSnapshot> before{WorklogStoreProbe::undoSnapshot(store, dayKey(today)),
                                                           WorklogStoreProbe::undoSnapshot(store, yesterday)};
             WorklogDays days = store.allDays();
             days[yesterday] = {stored};
             std::erase(days[dayKey(today)], stored);
             store.setDays(days);
             WorklogStoreProbe::recordUndo(store, before,
                                           {WorklogStoreProbe::undoSnapshot(store, dayKey(today)),
                                            WorklogStoreProbe::undoSnapshot(store, yesterday)});
             // Ends with a redo, so the block is put back on a day twice from the undo history and
             // finally lies on yesterday.
             storeUndo(store).undoLastTimeChange();
             storeUndo(store).redoLastChange();
         }},
    };
    // Every block with the long title holds both texts whole.
    const auto expectWhole = [&](const WorklogDays& days, std::size_t carriers) {
        std::size_t seen = 0;
        for (const auto& [key, blocks] : days) {
            for (const TimeBlock& b : blocks) {
                // Selects by the first letter only, so a title that had been cut short would still
                // be found and then fail the size check.
                if (!b.title.startsWith(u't'))
                    continue;
                ++seen;
                EXPECT_EQ(b.title.size(), stored.title.size());
                EXPECT_TRUE(b.title == stored.title && b.note == stored.note);
            }
        }
        // Without this count a lost block would go unnoticed, as the loop only checks what it
        // finds.
        EXPECT_EQ(seen, carriers);
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.name);
        EditingFixture f({stored, block(2, 800, 830)});
        path.act(*f.store);
        storeSaving(*f.store).flushPersistence();
        expectWhole(f.store->allDays(), path.carriers);
        ASSERT_FALSE(f.persistence->saved.empty());
        expectWhole(f.persistence->saved.back().days, path.carriers);
        // A shortened text would be reported to the user, so an empty status is a further sign
        // that nothing was cut.
        EXPECT_FALSE(storeBanners(*f.store).statusMessage()) << storeBanners(*f.store).statusMessage()->toStdString();
    }
}

TEST(WorklogStoreBlockEdits, AcceptingTakesACopyOrPlanIntoTheLogOnce)
{
    const TimeBlock copy = calendarCopy(1, 480, 540);
    const TimeBlock plan = block(2, 900, 960, BlockKind::planned);
    EditingFixture f({copy, plan});

    // The flag decides the kind: true makes the entry a pause, false makes it logged work.
    storeBlockEdits(*f.store).acceptCalendarBlock(copy.id, true);
    storeBlockEdits(*f.store).acceptCalendarBlock(plan.id, false);

    TimeBlock expectedCopy = copy;
    expectedCopy.kind = BlockKind::pause;
    // The copy keeps its event identifiers and is marked detached. The plan never came from a
    // calendar, so it gets no link state at all.
    expectedCopy.calendarLinkState = CalendarLinkState::detached;
    EXPECT_EQ(f.find(copy.id), expectedCopy);
    EXPECT_EQ(f.find(plan.id)->kind, BlockKind::logged);
    EXPECT_FALSE(f.find(plan.id)->calendarLinkState);
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::accepted);
    EXPECT_TRUE(storeUndo(*f.store).entryCompletion());
    EXPECT_EQ(f.undoSteps(), 2u);

    const std::size_t saves = f.saves();
    // The copy is already in the log, so accepting it again does nothing. The other flag is passed
    // on purpose here: if the call had an effect, the pause would turn into logged work.
    storeBlockEdits(*f.store).acceptCalendarBlock(copy.id, false);
    EXPECT_EQ(f.find(copy.id), expectedCopy);
    EXPECT_EQ(f.undoSteps(), 2u);
    EXPECT_EQ(f.saves(), saves);
}

TEST(WorklogStoreBlockEdits, ADuplicateIsPlainWorkPlacedWhereItFits)
{
    struct Row {
        const char* name;
        TimeBlock source;
        std::int64_t minute;
        BlockKind kind;
        std::int64_t start;
    };
    // A duplicate keeps its length and snaps like a move: 722 becomes 720. The source of 90
    // minutes placed at 1390 would end at 1480, so it is held at 1350, which is 1440 less 90. A
    // minute of -20 becomes 0. Only a pause keeps its kind; a plan or a calendar copy becomes
    // logged work.
    const Row rows[] = {
        {"a calendar copy becomes work", calendarCopy(1, 540, 600), 722, BlockKind::logged, 720},
        {"a plan becomes work", block(1, 540, 600, BlockKind::planned), 600, BlockKind::logged, 600},
        {"a pause stays a pause", block(1, 540, 600, BlockKind::pause), 600, BlockKind::pause, 600},
        {"held before the end of the day", block(1, 540, 630), 1390, BlockKind::logged, 1350},
        {"held after its start", block(1, 540, 600), -20, BlockKind::logged, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({row.source});
        storeSelection(*f.store).setSelectedBlockID(row.source.id);
        // Only picks the block up: the placement is active and the selection cleared, but no
        // change exists until a minute is chosen.
        storeBlockEdits(*f.store).prepareDuplicate(row.source);
        ASSERT_TRUE(storeBlockEdits(*f.store).duplicatePlacement());
        EXPECT_FALSE(storeSelection(*f.store).selectedBlockID());

        storeBlockEdits(*f.store).placeDuplicate(row.minute);

        EXPECT_FALSE(storeBlockEdits(*f.store).duplicatePlacement());
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
        EXPECT_TRUE(change.isNew());
        // A new identifier, so confirming adds an entry beside the source and does not overwrite
        // it.
        EXPECT_NE(change.candidate.id, row.source.id);
        EXPECT_EQ(change.candidate.title, row.source.title);
        EXPECT_EQ(change.candidate.kind, row.kind);
        // The link to the event stays with the source. A duplicate that carried it along would be
        // a second copy of the same event.
        EXPECT_FALSE(change.candidate.sourceCalendarIdentifier);
        EXPECT_FALSE(change.candidate.sourceEventIdentifier);
        EXPECT_FALSE(change.candidate.calendarLinkState);
        EXPECT_EQ(change.candidate.startMinute, row.start);
        EXPECT_EQ(change.candidate.endMinute - change.candidate.startMinute,
                  row.source.endMinute - row.source.startMinute);
        EXPECT_EQ(f.day().size(), 1u) << "written only when confirmed";
    }
}

// Goes through the places where a duplicate could push something aside: typed text when it is
// picked up, an open change when it is placed, and an earlier duplicate when the next one is
// picked up. Each time the text or change goes only after an answer that allows it.
TEST(WorklogStoreBlockEdits, ADuplicateNeverDropsAnOpenChangeOrTypedTextUnasked)
{
    const TimeBlock source = block(1, 540, 600);
    EditingFixture f({source});
    auto draft = draftOf(source);
    draft->setTitle(u"typed"_s);
    storeEditors(*f.store).setEditingBlockID(source.id);
    storeEditors(*f.store).setInlineDraft(draft);
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeBlockEdits(*f.store).prepareDuplicate(source);
    // Refused entirely: no placement was started, and the typed draft is still open.
    EXPECT_FALSE(storeBlockEdits(*f.store).duplicatePlacement());
    EXPECT_EQ(storeEditors(*f.store).inlineDraft(), draft);

    f.asked.answers = {KeepChangesAnswer::discard};
    storeBlockEdits(*f.store).prepareDuplicate(source);
    ASSERT_TRUE(storeBlockEdits(*f.store).duplicatePlacement());
    EXPECT_FALSE(storeEditors(*f.store).inlineDraft());

    // A change opened while placing is replaced by the click only once it was saved or discarded.
    const PendingChange open{dayKey(today), std::nullopt, block(9, 800, 830), std::nullopt, std::nullopt};
    storePendingChanges(*f.store).setPendingChange(open);
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeBlockEdits(*f.store).placeDuplicate(700);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
    // The placement outlives the refused click, so the user can deal with the open change and then
    // click again without picking the block up anew.
    EXPECT_TRUE(storeBlockEdits(*f.store).duplicatePlacement());
    f.asked.answers = {KeepChangesAnswer::discard};
    storeBlockEdits(*f.store).placeDuplicate(700);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.startMinute, 700);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.title, source.title);
    // The successful click ends the placement; a further click must not place a second duplicate.
    EXPECT_FALSE(storeBlockEdits(*f.store).duplicatePlacement());

    // Picking up another duplicate asks about the placed one, and keeps it when the user does.
    const std::optional<PendingChange> placed = storePendingChanges(*f.store).pendingChange();
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storeBlockEdits(*f.store).prepareDuplicate(source);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), placed);
    EXPECT_FALSE(storeBlockEdits(*f.store).duplicatePlacement());
    f.asked.answers = {KeepChangesAnswer::save};
    storeBlockEdits(*f.store).prepareDuplicate(source);
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_TRUE(storeBlockEdits(*f.store).duplicatePlacement());
    // The source and the duplicate at 700. Block 9 is not among them, since its change was
    // discarded.
    EXPECT_EQ(f.day().size(), 2u) << "the placed duplicate was saved";
}

} // namespace
} // namespace kavel
