/*
 * Checks how AI proposals are validated against the log and then booked into it.
 * `AIProposalsFixture` gives the store a small saved log; the tests pass proposals together with
 * the days they were generated from, so the store can tell whether those days have changed since.
 * `aiProposalIssues` returns the problems as sorted texts, while `applyAIProposals` throws them
 * joined by line breaks or books everything as one undo step. The remaining checks compare memory,
 * backup, persistence, selection and undo stack before and after, including when saving fails.
 */
#include "store/WorklogStoreAIProposals.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreStatistics.h"
#include "store/WorklogStoreUndo.h"

#include "store/StoreTestSupport.h"

#include "ai/model/AIEntryProposal.h"
#include "ai/model/AIValidationError.h"
#include "foundation/l10n/AppLocalization.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// An empty title is replaced by a numbered one, but a title of one space is kept, which is how a
// case below gets a blank title. Ids come from `numberedId`, so a proposal numbered like a block
// of the log collides with it: 51 is yesterday's entry.
AIEntryProposal proposal(int n, QDate day, const char* start, const char* end, const QString& title = {})
{
    AIEntryProposal p;
    p.id = numberedId(n);
    p.date = day.toString(QStringLiteral("yyyy-MM-dd"));
    p.title = title.isEmpty() ? QStringLiteral("Vorschlag %1").arg(n) : title;
    p.start = QString::fromLatin1(start);
    p.end = QString::fromLatin1(end);
    return p;
}

// The expected messages go through `l10n` as well and are built on each call, so they follow the
// language that `SetUp` chooses.
QString changedText() { return l10n(u"Die Einträge wurden inzwischen geändert. Erzeuge die Vorschläge bitte erneut."); }
QString overlapText() { return l10n(u"Ein Vorschlag überschneidet sich mit einer bestehenden oder vorgeschlagenen Buchung."); }
QString repeatText() { return l10n(u"Diese Tätigkeit ist für dieselbe Zeit bereits vorhanden."); }
QString anchorText() { return l10n(u"Klär den Zeitbezug oder trage die Uhrzeit selbst ein."); }
QString incompleteText() { return l10n(u"Ergänze gültige Daten, Zeiten und Tätigkeiten für alle ausgewählten Vorschläge."); }

// `f` has to be declared before `store`: members are initialised in order, and `store` is made
// from the fakes in `f`, which must also outlive it.
struct AIProposalsFixture : ::testing::Test {
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    const QDate yesterday = today.addDays(-1);
    // A meeting 09:00-10:00 today; yesterday holds one entry.
    TimeBlock meeting = calendarCopy(50, 540, 600);
    // Block times are minutes since midnight: 480 to 540 is 08:00 to 09:00, as 540 to 600 is the
    // meeting's 09:00 to 10:00.
    TimeBlock earlier = block(51, 480, 540);

    void SetUp() override
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        meeting.title = QStringLiteral("Daily");
        store->setDays({{dayKey(today), {meeting}}, {dayKey(yesterday), {earlier}}});
        // Writes the starting log now, so that no save left over from the setup mixes with the
        // ones a test provokes.
        storeSaving(*store).flushPersistence();
    }
    // Passing the current days as the generation state means that no day counts as changed, which
    // leaves the other checks to decide.
    WorklogDays baseline() const { return store->allDays(); }
};

// Each kind of problem appears once however many proposals cause it, and unselected proposals are
// left out of the checks.
TEST_F(AIProposalsFixture, IssuesNameEachProblemOnceInTextOrder)
{
    AIEntryProposal afterMeeting = proposal(1, today, "10:05", "11:00");
    // The start is tied to the end of the meeting, 10:00, with no offset. At 10:05 it no longer
    // fits the reference.
    afterMeeting.startReference = AIEntryTimeReference{QStringLiteral("Daily"), AIEntryTimeReference::Edge::end,
                                                       std::nullopt, QStringLiteral("nach dem Daily"), meeting.id};
    AIEntryProposal unreadable = proposal(2, today, "12:00", "13:00");
    // Not in the `yyyy-MM-dd` form that `proposal` writes, so no day can be read from it, and the
    // time reference below has no day to be checked on.
    unreadable.date = QStringLiteral("4.3.2026");
    unreadable.endReference = afterMeeting.startReference;
    AIEntryProposal notSelected = proposal(3, today, "09:00", "10:00");
    // Covers exactly the meeting's time, so it would be reported as an overlap if unselected
    // proposals were checked.
    notSelected.selected = false;

    struct Case {
        const char* what;
        std::vector<AIEntryProposal> proposals;
        std::vector<QString> issues;
    };
    // The same proposal with its start back at 10:00, so only the clock decides between no issue
    // and the anchor text.
    AIEntryProposal anchored = afterMeeting;
    anchored.start = QStringLiteral("10:00");
    // Touching ends are no overlap, neither between proposals nor with the meeting ending at
    // 10:00. A repeat needs the same time and the same title; with another title it is an overlap.
    // The two id cases use free times, 06:00 and 20:00, so that the message can only come from the
    // id.
    const std::vector<Case> cases{
        {"nothing selected", {notSelected}, {l10n(u"Wähle mindestens einen Vorschlag aus.")}},
        {"touching proposals", {proposal(1, today, "10:00", "11:00"), proposal(2, today, "11:00", "12:00")}, {}},
        {"overlapping proposals",
         {proposal(1, today, "10:00", "11:00"), proposal(2, today, "10:30", "11:30"), proposal(4, today, "10:45", "11:15")},
         {overlapText()}},
        {"a repeat of the meeting", {proposal(1, today, "09:00", "10:00", QStringLiteral("Daily"))}, {repeatText()}},
        {"the meeting's time under another title", {proposal(1, today, "09:00", "10:00")}, {overlapText()}},
        {"one id twice", {proposal(1, today, "06:00", "07:00"), proposal(1, today, "20:00", "21:00")}, {overlapText()}},
        {"an id of the log", {proposal(51, today, "20:00", "21:00")}, {overlapText()}},
        {"a start that still follows the meeting", {anchored}, {}},
        {"a start edited away from the meeting's end", {afterMeeting}, {anchorText()}},
        {"an unreadable date with a time reference", {unreadable, afterMeeting},
         {incompleteText(), anchorText()}},
        // A missing clock is named with its proposal's place among all of them, shown or not.
        {"no start", {proposal(1, today, "", "11:00")}, {l10n(u"Vorschlag %@: Beginn eintragen", {QStringLiteral("1")})}},
        {"no end after one left out", {notSelected, proposal(2, today, "10:00", " ")},
         {l10n(u"Vorschlag %@: Ende eintragen", {QStringLiteral("2")})}},
        {"neither clock", {proposal(1, today, "10:00", "11:00"), proposal(2, today, "", "")},
         {l10n(u"Vorschlag %@: Beginn und Ende eintragen", {QStringLiteral("2")})}},
        {"no end and a blank title", {proposal(1, today, "10:00", "", QStringLiteral(" "))},
         {l10n(u"Vorschlag %@: Ende eintragen", {QStringLiteral("1")}), incompleteText()}},
        {"a clock that is no time", {proposal(1, today, "10:00", "ab")}, {incompleteText()}},
    };
    for (const Case& c : cases) {
        std::vector<QString> expected = c.issues;
        // The store returns its issues sorted by text, so the cases can list theirs in any order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(storeAIProposals(*store).aiProposalIssues(c.proposals, baseline()), expected) << c.what;
    }
}

// A day counts as changed only if a selected proposal falls on it and its blocks differ from
// `generatedFrom`.
TEST_F(AIProposalsFixture, OnlyChangedProposalDaysAreNoticedAndTheEarliestChangedDayStopsTheChecks)
{
    // Taken before the edits, so it stands for the log as the proposals saw it.
    const WorklogDays generatedFrom = baseline();
    const QDate tomorrow = today.addDays(1);
    // Changes after the proposals were made: yesterday and a day without proposals.
    editDay(*store, dayKey(yesterday), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(52, 600, 660)); });
    editDay(*store, dayKey(today.addDays(-5)), [](std::vector<TimeBlock>& blocks) { blocks.push_back(block(53, 600, 660)); });

    // Tomorrow was empty and still is; today's overlap with the meeting would be found too, but
    // the earlier changed day ends the checks first, whatever the proposals' order.
    const std::vector<AIEntryProposal> proposals{proposal(1, tomorrow, "10:00", "11:00"),
                                                 proposal(2, today, "09:30", "10:30"),
                                                 proposal(3, yesterday, "12:00", "13:00")};
    EXPECT_EQ(storeAIProposals(*store).aiProposalIssues(proposals, generatedFrom), std::vector<QString>{changedText()});
    // Without yesterday's proposal the changed days no longer matter, and the overlap of 09:30 to
    // 10:30 with the meeting comes to light.
    EXPECT_EQ(storeAIProposals(*store).aiProposalIssues({proposals[0], proposals[1]}, generatedFrom),
              std::vector<QString>{overlapText()});
    EXPECT_TRUE(storeAIProposals(*store).aiProposalIssues({proposals[0]}, generatedFrom).empty());
}

// Booking covers three days and the project tags together, so one undo has to take back all of it.
TEST_F(AIProposalsFixture, ApplyingWritesFirstAndUndoesAsOneStepWithItsProjectTags)
{
    StatisticsConfiguration configuration;
    // Already a project tag, so that applying adds to the set and undo must keep this one.
    configuration.projectTagIDs = {QStringLiteral("#intern")};
    storeStatistics(*store).setStatisticsConfiguration(configuration);
    storeSaving(*store).flushPersistence();
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    const QDate tomorrow = today.addDays(1);

    AIEntryProposal first = proposal(1, today, "10:00", "11:00", QStringLiteral("#[Kunde A] Workshop"));
    // "Nur erwähnt" stands in the note but not in `projectReferenceIDs`, so it must not become a
    // project tag.
    first.note = QStringLiteral("mit #[Intern] und #[Nur erwähnt]");
    first.projectReferenceIDs = {QStringLiteral("#kunde a"), QStringLiteral("#intern")};
    AIEntryProposal skipped = proposal(9, today, "09:00", "10:00");
    skipped.selected = false;
    const std::vector<AIEntryProposal> proposals{skipped, first, proposal(2, yesterday, "13:00", "14:00"),
                                                 proposal(3, tomorrow, "08:00", "09:00")};
    const WorklogDays generatedFrom = baseline();
    // Forgets the backups made so far, so that exactly one can be expected from applying.
    f.backup->daily.clear();
    const std::size_t steps = WorklogStoreProbe::undoStack(*store).size();

    ASSERT_TRUE(storeAIProposals(*store).applyAIProposals(proposals, generatedFrom));

    // The meeting plus `first`; the unselected proposal would make it three.
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 2u);
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(yesterday)).size(), 2u);
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(tomorrow)).size(), 1u);
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              (std::set<QString>{QStringLiteral("#intern"), QStringLiteral("#kunde a")}));
    // The day's backup of the state before, then the booking, before anything changed in memory.
    ASSERT_EQ(f.backup->daily.size(), 1u);
    EXPECT_TRUE(f.backup->daily[0].document.snapshot == before);
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*store).snapshot());
    // The selected day is the earliest one booked, while the selected block is the first selected
    // proposal in list order, which here lies on another day.
    EXPECT_EQ(storeSelection(*store).selectedDate(), dayKey(yesterday));
    EXPECT_EQ(storeSelection(*store).selectedBlockID(), first.id);
    ASSERT_EQ(WorklogStoreProbe::undoStack(*store).size(), steps + 1);
    // One step holds three days: its main snapshot and two additional ones.
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store).back().additionalBefore.size(), 2u);

    // The same proposals again: the days no longer look as they did, and the ids are taken.
    try {
        // `generatedFrom` is now out of date, and the ids of the proposals are in the log, so both
        // texts are expected.
        storeAIProposals(*store).applyAIProposals(proposals, generatedFrom);
        ADD_FAILURE() << "applied twice";
    } catch (const AIValidationError& error) {
        EXPECT_EQ(error.text(), QStringList({changedText(), overlapText()}).join(u'\n'));
    }

    storeUndo(*store).undoLastTimeChange();
    WorklogDays undone = store->allDays();
    // Undo leaves tomorrow's key behind with an empty list.
    std::erase_if(undone, [](const auto& day) { return day.second.empty(); });
    EXPECT_EQ(undone, before.days);
    // Undo takes back "#kunde a", which applying had added, and leaves the tag that was there
    // before.
    EXPECT_EQ(storeStatistics(*store).statisticsConfiguration().projectTagIDs,
              std::set<QString>{QStringLiteral("#intern")});
}

// Applying has to save before it touches memory, otherwise a failed write would leave bookings
// that exist only in this session.
TEST_F(AIProposalsFixture, AFailedWriteOrAStorageErrorChangesNothing)
{
    const std::vector<AIEntryProposal> proposals{proposal(1, today, "10:00", "11:00"),
                                                 proposal(2, yesterday, "13:00", "14:00")};
    // Selects something first, so that a selection moved by the failed attempt would show.
    storeSelection(*store).setSelectedBlockID(meeting.id);
    const WorklogSnapshot before = storeSaving(*store).snapshot();
    const auto steps = WorklogStoreProbe::undoStack(*store);

    // Stays set for the rest of the test: the fake now throws from `save` and `saveChanges` alike.
    f.persistence->saveFailure = QStringLiteral("Datenträger voll");
    EXPECT_THROW(storeAIProposals(*store).applyAIProposals(proposals, baseline()), PersistenceFailure);
    EXPECT_TRUE(storeSaving(*store).snapshot() == before);
    EXPECT_EQ(WorklogStoreProbe::undoStack(*store), steps);
    EXPECT_EQ(storeSelection(*store).selectedBlockID(), meeting.id);
    // The failure goes to the caller as an exception and does not put the store into its
    // session-only state; the ordinary save below does.
    EXPECT_EQ(storeBanners(*store).persistenceErrorMessage(), std::nullopt);

    // Once the store is session-only, applying says so instead.
    WorklogDays days = store->allDays();
    // 20:00 to 20:30, clear of both proposals, so that no overlap can be the reason for the later
    // refusal.
    days[dayKey(today)].push_back(block(60, 1200, 1230));
    store->setDays(days);
    // This save fails too, but here the store keeps the error as its message instead of throwing.
    storeSaving(*store).flushPersistence();
    ASSERT_TRUE(storeBanners(*store).persistenceErrorMessage());
    const WorklogSnapshot sessionOnly = storeSaving(*store).snapshot();
    try {
        // The current days are passed as the generation state, so the proposals themselves are in
        // order and only the storage error can stop them.
        storeAIProposals(*store).applyAIProposals(proposals, store->allDays());
        ADD_FAILURE() << "applied while session-only";
    } catch (const AIValidationError& error) {
        EXPECT_EQ(error.text(), *storeBanners(*store).persistenceErrorMessage());
    }
    EXPECT_TRUE(storeSaving(*store).snapshot() == sessionOnly);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
