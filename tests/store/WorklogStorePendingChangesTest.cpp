/*
 * Takes pending changes through a store from start to end: a test begins, sets or requests a
 * change, confirms or cancels it, and then reads back the day, the undo steps, the saves, the
 * feedback and the open editors. The two builders at the top make changes for new entries and for
 * existing blocks, so table rows differ just in the case they stand for. Table tests build a fresh
 * fixture per row, because a confirmation alters the day, the undo stack and the save count
 * together. Times are minutes since midnight, so 540 is 09:00 and 1440 is the end of the day.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreUndo.h"

#include "EditingTestSupport.h"
#include "support/TestSupport.h"

#include <QSet>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;

// Leaves the second field, the original, empty: there is no earlier block to compare the candidate
// with or to replace.
PendingChange newEntry(TimeBlock candidate, QDate day = today)
{
    return PendingChange{dayKey(day), std::nullopt, std::move(candidate), std::nullopt, std::nullopt};
}

// The day is fixed to `today`, so the original has to be one of the blocks the fixture starts
// with.
PendingChange changeOf(const TimeBlock& original, TimeBlock candidate)
{
    return PendingChange{dayKey(today), original, std::move(candidate), std::nullopt, std::nullopt};
}

// Ids unique and the list in day order: what every write must leave behind.
void expectWellFormed(const std::vector<TimeBlock>& day)
{
    QSet<QUuid> ids;
    for (const TimeBlock& b : day) {
        // EXPECT instead of ASSERT lets the loop go on, so one run names each duplicate in the day
        // and still checks the order.
        EXPECT_FALSE(ids.contains(b.id)) << "duplicate id " << b.id.toString().toStdString();
        ids.insert(b.id);
    }
    EXPECT_TRUE(std::is_sorted(day.begin(), day.end(), blockOrderLess));
}

TEST(WorklogStorePendingChanges, BeginEntryOpensANewLoggedEntryOnTheSelectedDay)
{
    EditingFixture f;
    // Old feedback, an expanded block and a commit counter are planted first. Without them the
    // later checks that beginEntry clears the first two and calls the editor commit would pass on
    // an untouched store.
    WorklogStoreProbe::setActionFeedback(*f.store, {QUuid::createUuid(), WorklogActionFeedback::Kind::added});
    storeEditors(*f.store).setExpandedBlockID(numberedId(7));
    int commits = 0;
    storeEditors(*f.store).setCommitActiveEditor([&] { ++commits; });

    const std::optional<QUuid> id = storePendingChanges(*f.store).beginEntry(QStringLiteral("Review"), 540, 570);

    // Both ASSERTs guard the dereferences that follow; an empty optional ends the test here.
    ASSERT_TRUE(id);
    ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
    const PendingChange& change = *storePendingChanges(*f.store).pendingChange();
    EXPECT_TRUE(change.isNew());
    EXPECT_EQ(change.day, storeSelection(*f.store).selectedDate());
    EXPECT_EQ(change.candidate.id, *id);
    EXPECT_EQ(change.candidate.title, QStringLiteral("Review"));
    EXPECT_EQ(change.candidate.note, QString());
    EXPECT_EQ(change.candidate.startMinute, 540);
    EXPECT_EQ(change.candidate.endMinute, 570);
    EXPECT_EQ(change.candidate.kind, BlockKind::logged);
    EXPECT_FALSE(change.candidate.sourceCalendarIdentifier);
    EXPECT_EQ(storeEditors(*f.store).titleFocusRequestID(), id);
    EXPECT_FALSE(storeUndo(*f.store).actionFeedback());
    EXPECT_FALSE(storeEditors(*f.store).expandedBlockID());
    // The number of commits is left open; what counts is that an active editor was committed at
    // least once before the new entry took over.
    EXPECT_GE(commits, 1);
    EXPECT_TRUE(f.day().empty()) << "nothing is written before the confirmation";

    // A second start replaces the open change only when the user lets it go.
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    EXPECT_FALSE(storePendingChanges(*f.store).beginEntry(QStringLiteral("Other"), 600, 630));
    // After the refusal the first candidate is still the open one, id included, and the call
    // returned no id for the caller to work with.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.id, *id);
    f.asked.answers = {KeepChangesAnswer::discard};
    const std::optional<QUuid> second = storePendingChanges(*f.store).beginEntry(QStringLiteral("Other"), 600, 630);
    ASSERT_TRUE(second);
    // The replacement gets an id of its own, so a reference to the discarded entry cannot hit the
    // new one.
    EXPECT_NE(*second, *id);
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->candidate.id, *second);
}

TEST(WorklogStorePendingChanges, AnInvalidCandidateStaysOpenAndWritesNothing)
{
    // Neither block would be accepted as a new entry: one lasts 5 minutes, the other ends 10
    // minutes before it starts. Both lie in the day from the start so the last four rows can show
    // how far an existing block may deviate.
    const TimeBlock shortBlock = block(1, 540, 545);
    const TimeBlock reversed = block(2, 700, 690);
    struct Row {
        const char* name;
        PendingChange change;
        bool accepted;
    };
    // A new entry needs at least 10 minutes and has to lie within 0 to 1440: 1410 to 1440 passes,
    // while 1411 to 1441 fails although it is just as long. An existing short block is measured
    // against its own length: 600 to 605 keeps the 5 minutes and passes, 540 to 544 leaves 4 and
    // fails. The reversed block passes once 690 to 700 gives it a positive length of 10.
    const Row rows[] = {
        {"new entry of 5 minutes", newEntry(block(9, 540, 545)), false},
        {"new entry of 10 minutes", newEntry(block(9, 540, 550)), true},
        {"from the first minute of the day", newEntry(block(9, 0, 30)), true},
        {"up to 24:00", newEntry(block(9, 1410, 1440)), true},
        {"past 24:00", newEntry(block(9, 1411, 1441)), false},
        {"before 00:00", newEntry(block(9, -1, 30)), false},
        {"reversed", newEntry(block(9, 600, 540)), false},
        {"title of spaces and line breaks", newEntry([] {
             // The times are valid by themselves, 540 to 600, so the blank title is the one reason
             // for the refusal.
             auto b = block(9, 540, 600);
             b.title = u" \n\t "_s;
             return b;
         }()),
         false},
        {"a 5-minute block moved keeps its 5 minutes", changeOf(shortBlock, withTimes(shortBlock, 600, 605)), true},
        {"a 5-minute block shortened to 4", changeOf(shortBlock, withTimes(shortBlock, 540, 544)), false},
        {"a reversed block stays refused while reversed", changeOf(reversed, withTimes(reversed, 710, 700)), false},
        {"a reversed block may be set right", changeOf(reversed, withTimes(reversed, 690, 700)), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({shortBlock, reversed});
        const auto before = f.day();
        // The count is taken after the fixture is built and compared as a difference, so saves
        // made during the setup do not matter.
        const std::size_t saves = f.saves();
        storePendingChanges(*f.store).setPendingChange(row.change);

        storePendingChanges(*f.store).confirmPendingChange(false, false);

        if (row.accepted) {
            EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
            EXPECT_EQ(f.find(row.change.candidate.id)->startMinute, row.change.candidate.startMinute);
            // One undo step and one save per accepted change: a second of either would mean the
            // confirmation was written in parts.
            EXPECT_EQ(f.undoSteps(), 1u);
            EXPECT_EQ(f.saves(), saves + 1);
        } else {
            // A refused change stays open exactly as it was, so the user can correct it instead of
            // typing it again.
            EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), row.change);
            EXPECT_EQ(f.day(), before);
            EXPECT_EQ(f.undoSteps(), 0u);
            EXPECT_EQ(f.saves(), saves);
            // This refusal is silent, unlike an impossible split, which puts an explanation in the
            // status message.
            EXPECT_FALSE(storeBanners(*f.store).statusMessage());
        }
    }
}

TEST(WorklogStorePendingChanges, TheTitleIsTrimmedAndTheNoteKeptAsTyped)
{
    EditingFixture f;
    TimeBlock candidate = block(1, 480, 540);
    // Title and note get the same kind of padding, leading spaces and a final line break, so a
    // difference in the result can come just from how the two fields are treated.
    candidate.title = u"  Review\n"_s;
    candidate.note = u"  first line\n"_s;
    storePendingChanges(*f.store).setPendingChange(newEntry(candidate));

    storePendingChanges(*f.store).confirmPendingChange(false, false);

    ASSERT_TRUE(f.find(numberedId(1)));
    EXPECT_EQ(f.find(numberedId(1))->title, u"Review"_s);
    EXPECT_EQ(f.find(numberedId(1))->note, u"  first line\n"_s);
}

TEST(WorklogStorePendingChanges, ANewEntryThatHasNotBegunIsStoredAsPlanned)
{
    const TimeBlock existing = block(1, 480, 540);
    // The clock stands at 10:00 (minute 600) on `today`.
    struct Row {
        const char* name;
        PendingChange change;
        Date clock;
        BlockKind expected;
    };
    const QDate shortened(2026, 3, 29); // Berlin skips 02:00-03:00
    // A new logged entry becomes planned when its start is not before the current minute. At
    // 10:00:59 the minute is still 600, so a start at 600 is planned and one at 599 is logged; the
    // end plays no part. A pause keeps its kind, and so does an existing block moved to 900. On
    // the shortened day 03:10 is wall clock minute 190, though 130 minutes have passed since
    // midnight: a start at 190 is planned, one at 90 logged.
    const Row rows[] = {
        {"tomorrow", newEntry(block(9, 480, 540), today.addDays(1)), at(today, 10), BlockKind::planned},
        {"yesterday", newEntry(block(9, 480, 540), today.addDays(-1)), at(today, 10), BlockKind::logged},
        {"today from the current minute", newEntry(block(9, 600, 630)), at(today, 10, 0, 59), BlockKind::planned},
        {"today a minute earlier", newEntry(block(9, 599, 630)), at(today, 10), BlockKind::logged},
        {"a pause in the future", newEntry(block(9, 700, 730, BlockKind::pause)), at(today, 10), BlockKind::pause},
        {"an existing block moved into the future", changeOf(existing, withTimes(existing, 900, 960)), at(today, 10),
         BlockKind::logged},
        {"on the shortened day, by the wall clock", newEntry(block(9, 190, 220), shortened), at(shortened, 3, 10),
         BlockKind::planned},
        {"on the shortened day, before the gap", newEntry(block(9, 90, 120), shortened), at(shortened, 3, 10),
         BlockKind::logged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({existing});
        // The clock is replaced before the change is set and confirmed, so both steps see the
        // row's time. Capturing the row by reference is fine because the fixture is destroyed at
        // the end of the loop body, before the row.
        storeCreation(*f.store).setCompletionNow([&] { return row.clock; });
        storePendingChanges(*f.store).setPendingChange(row.change);

        storePendingChanges(*f.store).confirmPendingChange(false, false);

        // Looks on the day of the change, since several rows write to a day other than `today`.
        const auto day = storeDayQueries(*f.store).blocks(row.change.day);
        const auto written =
            std::find_if(day.begin(), day.end(), [&](const TimeBlock& b) { return b.id == row.change.candidate.id; });
        // Stops before the iterator is dereferenced if the entry was not written to that day.
        ASSERT_NE(written, day.end());
        EXPECT_EQ(written->kind, row.expected);
    }
}

TEST(WorklogStorePendingChanges, TrimmingKeepsTheRestsThePlanShows)
{
    struct Rest {
        std::int64_t start;
        std::int64_t end;
        // True if the rest carries the host's id. Of two rests just one may, or the day would hold
        // a duplicate id.
        bool keepsId;
    };
    struct Row {
        const char* name;
        TimeBlock host;
        TimeBlock entry;
        std::vector<Rest> rests;
    };
    // An entry from 600 to 660 in a host from 540 to 720 leaves 540 to 600 under the host's id and
    // 660 to 720 under a new one. Rests have no minimum length here: 659 to 660 is kept. Blocks
    // that merely touch at 720 are left whole. A zero-length block at 600 shares no minute with
    // the entry but still goes, because it lies inside it.
    const Row rows[] = {
        {"inside", block(1, 540, 720), block(9, 600, 660), {{540, 600, true}, {660, 720, false}}},
        {"inside, a one-minute rest", block(1, 540, 660), block(9, 600, 659), {{540, 600, true}, {659, 660, false}}},
        {"overlapping the start", block(1, 540, 720), block(9, 500, 600), {{600, 720, true}}},
        {"overlapping the end", block(1, 540, 720), block(9, 660, 780), {{540, 660, true}}},
        {"covering", block(1, 540, 720), block(9, 500, 780), {}},
        {"exactly covering", block(1, 540, 720), block(9, 540, 720), {}},
        {"touching", block(1, 540, 720), block(9, 720, 780), {{540, 720, true}}},
        {"from the first minute of the day", block(1, 0, 60), block(9, 0, 30), {{30, 60, true}}},
        {"up to the last minute of the day", block(1, 1380, 1440), block(9, 1430, 1440), {{1380, 1430, true}}},
        {"a zero-length block inside is covered", block(1, 600, 600), block(9, 540, 660), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lies clear of the hosts and entries in the table, which end by 780 or start at 1380 or
        // later. It must come through untouched, which shows that trimming is limited to what the
        // entry overlaps.
        const TimeBlock bystander = block(2, 800, 900);
        EditingFixture f({row.host, bystander});
        const auto before = f.day();
        storePendingChanges(*f.store).setPendingChange(newEntry(row.entry));

        // The second argument asks for trimming; with false, the overlapped blocks stay as they
        // are beside the entry.
        storePendingChanges(*f.store).confirmPendingChange(false, true);

        const auto day = f.day();
        expectWellFormed(day);
        ASSERT_TRUE(f.find(row.entry.id));
        ASSERT_TRUE(f.find(bystander.id));
        // Whatever is neither the entry nor the bystander must come from the host. The day was
        // just checked to be in order, so the rests line up with the expected ones by index.
        std::vector<TimeBlock> rests;
        for (const TimeBlock& b : day) {
            if (b.id != row.entry.id && b.id != bystander.id)
                rests.push_back(b);
        }
        // The sizes have to agree before the loop below may index both lists.
        ASSERT_EQ(rests.size(), row.rests.size());
        for (std::size_t i = 0; i < rests.size(); ++i) {
            EXPECT_EQ(rests[i].startMinute, row.rests[i].start);
            EXPECT_EQ(rests[i].endMinute, row.rests[i].end);
            EXPECT_EQ(rests[i].id == row.host.id, row.rests[i].keepsId);
            EXPECT_EQ(rests[i].title, row.host.title);
        }
        // The selection moves to the confirmed entry and does not stay on the host or one of its
        // rests.
        EXPECT_EQ(storeSelection(*f.store).selectedBlockID(), row.entry.id);

        // The whole confirmation is one step, and undoing it gives the day back exactly.
        EXPECT_EQ(f.undoSteps(), 1u);
        storeUndo(*f.store).undoLastTimeChange();
        EXPECT_EQ(f.day(), before);
    }
}

TEST(WorklogStorePendingChanges, TrimmingAwayACalendarCopyKeepsItsEventAway)
{
    // The entry from 500 to 660 covers the copy (540 to 600) and the pause (600 to 630)
    // completely, and cuts the third block from 630 to 700 down to 660 to 700.
    const TimeBlock copy = calendarCopy(1, 540, 600);
    const TimeBlock pause = block(2, 600, 630, BlockKind::pause);
    const TimeBlock partly = calendarCopy(3, 630, 700);
    EditingFixture f({copy, pause, partly});
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 500, 660)));

    storePendingChanges(*f.store).confirmPendingChange(false, true);

    EXPECT_FALSE(f.find(copy.id));
    EXPECT_FALSE(f.find(pause.id));
    // Just the removed calendar copy leaves a mark. The pause has no event to hold back, and the
    // third block is still in the day.
    EXPECT_EQ(f.suppressed(), (std::set<CalendarEventReference>{eventOf(1)}));
    // What is left of a copy no longer follows its event.
    ASSERT_TRUE(f.find(partly.id));
    EXPECT_EQ(f.find(partly.id)->startMinute, 660);
    EXPECT_EQ(f.find(partly.id)->calendarLinkState, CalendarLinkState::detached);
    EXPECT_EQ(f.find(partly.id)->kind, BlockKind::calendar);

    // The undo has to take back the suppression together with the removal, or the event would stay
    // marked as removed while its copy is in the day again.
    storeUndo(*f.store).undoLastTimeChange();
    EXPECT_TRUE(f.suppressed().empty());
    EXPECT_EQ(f.find(copy.id), copy);
}

TEST(WorklogStorePendingChanges, WithoutTrimmingOverlapsStayParallel)
{
    const TimeBlock host = block(1, 540, 720);
    EditingFixture f({host});
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 600, 660)));

    storePendingChanges(*f.store).confirmPendingChange(false, false);

    // Compares the whole block, so a changed time, id or link state of the host would be noticed
    // too.
    EXPECT_EQ(f.find(host.id), host);
    EXPECT_TRUE(f.find(numberedId(9)));
}

TEST(WorklogStorePendingChanges, ASplitCutsTheHostInTwoDetachedRests)
{
    const TimeBlock host = calendarCopy(1, 540, 720);
    const TimeBlock moved = block(2, 800, 830);
    EditingFixture f({host, moved});
    // The last field holds the host as it was when the split was requested. The moved block keeps
    // its 30 minutes and goes from 800 to 615, which cuts the host from 540 to 720 into 540 to 615
    // and 645 to 720.
    storePendingChanges(*f.store).setPendingChange(
        PendingChange{dayKey(today), moved, withTimes(moved, 615, 645), std::nullopt, host});

    // Trimming is off, so the cut comes from the host named in the change and not from the overlap
    // rule.
    storePendingChanges(*f.store).confirmPendingChange(false, false);

    const auto day = f.day();
    expectWellFormed(day);
    // Three blocks: two rests and the moved block. A fourth would mean that it had also been left
    // at its old place.
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[0].id, host.id);
    EXPECT_EQ(day[0].startMinute, 540);
    EXPECT_EQ(day[0].endMinute, 615);
    EXPECT_EQ(day[1].id, moved.id);
    EXPECT_EQ(day[2].startMinute, 645);
    EXPECT_EQ(day[2].endMinute, 720);
    // The first rest keeps the host's id, so the second needs a new one to keep ids unique.
    EXPECT_NE(day[2].id, host.id);
    // Both rests still name the event they came from, but they are detached, since neither has the
    // event's times any more.
    for (const TimeBlock* rest : {&day[0], &day[2]}) {
        EXPECT_EQ(rest->title, host.title);
        EXPECT_EQ(rest->sourceEventIdentifier, host.sourceEventIdentifier);
        EXPECT_EQ(rest->calendarLinkState, CalendarLinkState::detached);
    }
    // The feedback describes the block that was moved, whose length is unchanged, and not the host
    // that was cut.
    EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, WorklogActionFeedback::Kind::moved);
}

TEST(WorklogStorePendingChanges, AnImpossibleSplitExplainsAndChangesNothing)
{
    const TimeBlock host = block(1, 540, 720);
    const TimeBlock moved = block(2, 800, 830);
    // Lies inside the host, so an entry can fit into the host and still collide with a third
    // block.
    const TimeBlock other = block(3, 700, 710);
    struct Row {
        const char* name;
        TimeBlock candidate;
        TimeBlock splitOriginal;
    };
    // A start at 545 leaves a first rest of 540 to 545, and an end at 715 a second of 715 to 720;
    // both are below the 10 minutes a split requires. From 690 to 705 the rests would be 150 and
    // 15 minutes, so the overlap with 700 to 710 is what refuses it. The last candidate would
    // leave 60 and 90 minutes, but the host recorded in the change ends at 700 while the one in
    // the day ends at 720.
    const Row rows[] = {
        {"first rest of 5 minutes", withTimes(moved, 545, 575), host},
        {"second rest of 5 minutes", withTimes(moved, 685, 715), host},
        {"another block overlaps the entry", withTimes(moved, 690, 705), host},
        {"the host changed meanwhile", withTimes(moved, 600, 630), withTimes(host, 540, 700)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({host, moved, other});
        const auto before = f.day();
        const PendingChange change{dayKey(today), moved, row.candidate, std::nullopt, row.splitOriginal};
        storePendingChanges(*f.store).setPendingChange(change);

        storePendingChanges(*f.store).confirmPendingChange(false, false);

        // The four reasons share one message, which names the rest length and the overlap.
        EXPECT_EQ(storeBanners(*f.store).statusMessage(),
                  l10n(u"Aufteilung nicht möglich: Beide Reststücke brauchen mindestens 10 Minuten und der neue "
                       u"Eintrag darf keinen weiteren Termin überschneiden."));
        // The change stays open with its split host, so another candidate can be tried without
        // starting over.
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), change);
        EXPECT_EQ(f.day(), before);
        EXPECT_EQ(f.undoSteps(), 0u);
    }
}

TEST(WorklogStorePendingChanges, TheFeedbackNamesWhatChanged)
{
    const TimeBlock existing = block(1, 540, 600);
    TimeBlock retitled = existing;
    retitled.title = u"Renamed"_s;
    struct Row {
        const char* name;
        PendingChange change;
        WorklogActionFeedback::Kind expected;
    };
    // The kind follows from comparing the candidate with its original. From 620 to 680 is still 60
    // minutes, hence moved; 540 to 620 has the same start but lasts 80, hence resized; equal times
    // with another title count as updated.
    const Row rows[] = {
        {"new", newEntry(block(9, 700, 730)), WorklogActionFeedback::Kind::added},
        {"title only", changeOf(existing, retitled), WorklogActionFeedback::Kind::updated},
        {"same length elsewhere", changeOf(existing, withTimes(existing, 620, 680)),
         WorklogActionFeedback::Kind::moved},
        {"other length", changeOf(existing, withTimes(existing, 540, 620)), WorklogActionFeedback::Kind::resized},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingFixture f({existing});
        storePendingChanges(*f.store).setPendingChange(row.change);
        storePendingChanges(*f.store).confirmPendingChange(false, false);
        ASSERT_TRUE(storeUndo(*f.store).actionFeedback());
        EXPECT_EQ(storeUndo(*f.store).actionFeedback()->kind, row.expected);
        // The feedback carries the id of the newest undo step, which ties the message to the very
        // change it reports.
        EXPECT_EQ(storeUndo(*f.store).actionFeedback()->id, WorklogStoreProbe::undoStack(*f.store).back().id);
    }
}

TEST(WorklogStorePendingChanges, AConfirmationClosesTheChangeSavesAtOnceAndAcknowledgesANewEntry)
{
    EditingFixture f({calendarCopy(1, 480, 540)});
    // The week confirmation draft and the title focus request set below are planted so the test
    // can see the confirmation clear them.
    WorklogStoreProbe::setWeekConfirmationDraft(*f.store, draftOf(block(1, 480, 540)));
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 540, 600)));
    storeEditors(*f.store).setTitleFocusRequestID(numberedId(9));
    const std::size_t saves = f.saves();

    storePendingChanges(*f.store).confirmPendingChange(false, false);

    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
    EXPECT_FALSE(WorklogStoreProbe::weekConfirmationDraft(*f.store));
    EXPECT_EQ(f.saves(), saves + 1);
    // Checks what was saved and not just that a save happened: the last saved log has to hold the
    // day as it is now.
    EXPECT_EQ(f.persistence->saved.back().days.at(dayKey(today)), f.day());
    EXPECT_EQ(f.scheduler.pending(), 0u) << "no debounced save is left behind";
    ASSERT_TRUE(storeUndo(*f.store).entryCompletion());

    // An edited calendar copy no longer follows its event; a change is not acknowledged.
    const TimeBlock copy = *f.find(numberedId(1));
    TimeBlock edited = copy;
    edited.note = u"notes"_s;
    storePendingChanges(*f.store).setPendingChange(changeOf(copy, edited));
    // Taken after the first confirmation and before the second; if it is equal afterwards, the
    // edit raised no acknowledgement of its own.
    const auto completion = storeUndo(*f.store).entryCompletion();
    storePendingChanges(*f.store).confirmPendingChange(false, false);
    EXPECT_EQ(f.find(numberedId(1))->calendarLinkState, CalendarLinkState::detached);
    EXPECT_EQ(storeUndo(*f.store).entryCompletion(), completion);
}

TEST(WorklogStorePendingChanges, ATimeChangeConfirmsAtOnceUnlessItOverlaps)
{
    // The gap between the two blocks, 600 to 660, is exactly as long as the dragged block, so a
    // single minute decides between a fit and an overlap.
    const TimeBlock dragged = block(1, 540, 600);
    const TimeBlock neighbour = block(2, 660, 720);
    {
        EditingFixture f({dragged, neighbour});
        // The block now ends at 660, where its neighbour starts. Touching is no overlap, so the
        // change is written without a pending step.
        storePendingChanges(*f.store).requestTimeChange(withTimes(dragged, 600, 660));
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(f.find(dragged.id)->startMinute, 600);
    }
    {
        EditingFixture f({dragged, neighbour});
        // One minute later the range 601 to 661 reaches into the neighbour. The request becomes a
        // pending change and the day stays as it was until that is confirmed.
        storePendingChanges(*f.store).requestTimeChange(withTimes(dragged, 601, 661));
        ASSERT_TRUE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(storePendingChanges(*f.store).pendingChange()->original, dragged);
        // The last number is the shared time in minutes: 661 minus 660 is 1.
        EXPECT_EQ(storePendingChanges(*f.store).conflicts(storePendingChanges(*f.store).pendingChange()->candidate),
                  (std::vector<MoveOverlap>{{neighbour.id, neighbour.title, 660, 720, 1}}));
        EXPECT_EQ(f.find(dragged.id), dragged);
    }
    // An unknown block, an unchanged one and an invalid range do nothing.
    for (const TimeBlock& request :
         {block(5, 540, 600), dragged, withTimes(dragged, 600, 605), withTimes(dragged, 1400, 1441)}) {
        // The last two requests break the limits for confirmations: 600 to 605 is 5 minutes for a
        // block that had 60, and 1441 lies past the end of the day. They are dropped without
        // opening a change.
        EditingFixture f({dragged, neighbour});
        storePendingChanges(*f.store).requestTimeChange(request);
        EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
        EXPECT_EQ(f.find(dragged.id), dragged);
    }
}

TEST(WorklogStorePendingChanges, ATimeChangeReplacesAnOpenChangeOnlyOnceItWasDiscardedAndWaitsForDrafts)
{
    const TimeBlock dragged = block(1, 540, 600);
    EditingFixture f({dragged});
    // Lies far from both positions of the dragged block, so the open change is the one thing in
    // the way of the request.
    const PendingChange open = newEntry(block(9, 800, 830));
    storePendingChanges(*f.store).setPendingChange(open);
    f.asked.answers = {KeepChangesAnswer::keepEditing};
    storePendingChanges(*f.store).requestTimeChange(withTimes(dragged, 600, 660));
    // Keeping the open change drops the new request entirely; it is not queued for later.
    EXPECT_EQ(storePendingChanges(*f.store).pendingChange(), open);
    EXPECT_EQ(f.find(dragged.id), dragged);
    f.asked.answers = {KeepChangesAnswer::discard};
    storePendingChanges(*f.store).requestTimeChange(withTimes(dragged, 600, 660));
    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_EQ(f.find(dragged.id), withTimes(dragged, 600, 660));
    // One question per request, two in total.
    EXPECT_EQ(f.asked.messages.size(), 2u);

    // A second fixture, because the first has already moved the block and now the obstacle is an
    // inline draft instead of a pending change.
    EditingFixture g({dragged});
    auto draft = draftOf(dragged);
    // The typed title makes the draft differ from its block; an untouched draft would hold nothing
    // to lose.
    draft->setTitle(u"typed"_s);
    storeEditors(*g.store).setEditingBlockID(dragged.id);
    storeEditors(*g.store).setInlineDraft(draft);
    g.asked.answers = {KeepChangesAnswer::keepEditing};
    storePendingChanges(*g.store).requestTimeChange(withTimes(dragged, 600, 660));
    EXPECT_EQ(g.find(dragged.id), dragged);
    EXPECT_EQ(storeEditors(*g.store).inlineDraft(), draft);
}

TEST(WorklogStorePendingChanges, ConflictsAreTheOverlappedBlocksOfTheChangesDay)
{
    const TimeBlock a = block(1, 540, 600);
    const TimeBlock b = block(2, 600, 660);
    EditingFixture f({a, b});
    // The block on the next day spans 500 to 700 and would overlap the candidate, so it would
    // appear in the result if days were mixed.
    f.store->setDays({{dayKey(today), {a, b}}, {dayKey(today.addDays(1)), {block(3, 500, 700)}}});
    const TimeBlock candidate = block(9, 590, 620);
    // The candidate from 590 to 620 shares 10 minutes with the first block and 20 with the second.
    // Both are listed in day order with their own times.
    EXPECT_EQ(storePendingChanges(*f.store).conflicts(candidate),
              (std::vector<MoveOverlap>{{a.id, a.title, 540, 600, 10}, {b.id, b.title, 600, 660, 20}}));
    // The block itself and blocks that only touch are no conflicts.
    EXPECT_TRUE(storePendingChanges(*f.store).conflicts(withTimes(a, 530, 600)).empty());

    // An open change decides which day is searched. The same candidate that met two blocks of
    // `today` now meets just the one on the following day.
    storePendingChanges(*f.store).setPendingChange(newEntry(candidate, today.addDays(1)));
    EXPECT_EQ(storePendingChanges(*f.store).conflicts(candidate).size(), 1u);
    EXPECT_EQ(storePendingChanges(*f.store).conflicts(candidate).front().blockID, numberedId(3));
}

TEST(WorklogStorePendingChanges, CancellingDropsTheChangeOnly)
{
    EditingFixture f({block(1, 540, 600)});
    const auto before = f.day();
    storePendingChanges(*f.store).setPendingChange(newEntry(block(9, 600, 660)));
    storeEditors(*f.store).setTitleFocusRequestID(numberedId(9));
    WorklogStoreProbe::setWeekConfirmationDraft(*f.store, draftOf(block(1, 540, 600)));
    const std::size_t saves = f.saves();

    // Cancelling clears the focus request and the week draft as a confirmation does, but records
    // no undo step and saves nothing, since no block has changed.
    storePendingChanges(*f.store).cancelPendingChange();

    EXPECT_FALSE(storePendingChanges(*f.store).pendingChange());
    EXPECT_FALSE(storeEditors(*f.store).titleFocusRequestID());
    EXPECT_FALSE(WorklogStoreProbe::weekConfirmationDraft(*f.store));
    EXPECT_EQ(f.day(), before);
    EXPECT_EQ(f.undoSteps(), 0u);
    EXPECT_EQ(f.saves(), saves);
}

} // namespace
} // namespace kavel
