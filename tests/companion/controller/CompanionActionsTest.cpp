#include "companion/controller/ControllerTestSupport.h"

#include "companion/model/CompanionError.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSaving.h"

#include <QCoreApplication>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

struct Actions : ControllerFixture {
    // Declared before the controller because members initialise in order, so German is already set
    // when make() runs.
    ScopedLanguage german{AppLanguage::de};
    CompanionController& c = make();

    // Replaces the whole journal instead of adding to it; a test that wants to keep a session has
    // to pass it in again.
    void journal(std::vector<CompanionSession> list)
    {
        storeCompanion(*store).setCompanionJournal(CompanionJournal{1, std::move(list)});
        storeSaving(*store).flushPersistence();
    }
};

// Without an id, update() means the selected session. With nothing selected, or with an unknown
// id, it must not save even though the last argument is true.
TEST_F(Actions, UpdateChangesOnlyAnExistingSession)
{
    const std::size_t before = saves();
    c.update([](CompanionSession& s) { s.title = QStringLiteral("x"); }, std::nullopt, true);
    c.update([](CompanionSession& s) { s.title = QStringLiteral("x"); }, QUuid::createUuid(), true);
    EXPECT_EQ(saves(), before);
    c.newDraft(QString(), QString());
    c.update([](CompanionSession& s) { s.note = QStringLiteral("• a"); }, std::nullopt, true);
    EXPECT_EQ(sessions().front().note, QStringLiteral("• a"));
    // The last snapshot handed to persistence already equals the journal, with no flush by the
    // test.
    EXPECT_TRUE(f.persistence->saved.back().companionJournal == storeCompanion(*store).companionJournal());
}

TEST_F(Actions, ADraftIsReusedOnlyWhileUntouched)
{
    c.newDraft(QString(), QString());
    // The first draft is still untouched, so it is filled in and the count stays 1. Its title then
    // counts as a touch, which is why the next call adds a second draft.
    c.newDraft(QStringLiteral("Konzept"), QStringLiteral("#[Kunde]"));
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(sessions().front().title, QStringLiteral("Konzept"));
    EXPECT_EQ(sessions().front().references, QStringLiteral("#[Kunde]"));
    c.newDraft(QString(), QString());
    ASSERT_EQ(sessions().size(), 2u);
    EXPECT_EQ(c.selectedID(), sessions().back().id);
    EXPECT_EQ(sessions().back().timeZoneIdentifier, QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(sessions().back().checkpoint, clock);

    c.update([](CompanionSession& s) { s.note = QStringLiteral(" "); }, std::nullopt, false);
    c.newDraft(QString(), QString());
    EXPECT_EQ(sessions().size(), 3u) << "a blank note is a touch";

    dictation.current = CompanionDictation::Phase::busy;
    c.newDraft(QString(), QString());
    // The last draft is untouched and would normally take the title "y". That it stays empty shows
    // that a busy dictation blocks reuse as well as creation.
    c.newDraft(QStringLiteral("y"), QString());
    EXPECT_EQ(sessions().size(), 3u);
    EXPECT_TRUE(sessions().back().title.isEmpty());
}

TEST_F(Actions, StartPauseAndResumeOneSessionAtATime)
{
    c.newDraft(QStringLiteral("A"), QString());
    const QUuid a = *c.selectedID();
    const std::size_t before = saves();
    c.startOrPause();
    EXPECT_EQ(c.active()->id, a);
    EXPECT_EQ(saves(), before + 1);
    runFor(60);
    c.startOrPause();
    EXPECT_EQ(c.active()->phase, CompanionPhase::paused);
    runFor(60);
    c.startOrPause();
    EXPECT_EQ(c.active()->phase, CompanionPhase::running);
    // Pauses are intervals too: 60 s of work, 60 s of pause and the work now open make three.
    EXPECT_EQ(c.active()->intervals.size(), 3u);

    c.newDraft(QStringLiteral("B"), QString());
    // B is selected while A is live. active() is the live session and session() the selected one,
    // so the refusal has to leave A active and B ready.
    c.startOrPause();
    EXPECT_EQ(c.error(), l10n(u"Wechsle zuerst von der laufenden Tätigkeit."));
    EXPECT_EQ(c.active()->id, a);
    EXPECT_EQ(c.session()->phase, CompanionPhase::ready);

    c.select(a);
    // Selecting a session clears the error of the refused start.
    EXPECT_FALSE(c.error());
    c.stopActive();
    EXPECT_EQ(c.session()->phase, CompanionPhase::review);
    c.startOrPause();
    EXPECT_EQ(c.session()->phase, CompanionPhase::review) << "a session in review does not start again";
}

TEST_F(Actions, StopShowsTheSessionForReview)
{
    c.stopActive();
    EXPECT_FALSE(c.feedback()) << "nothing live, nothing said";
    startSession();
    const QUuid id = c.active()->id;
    // The new draft, compact mode and area 2 all lead away from the live session, so the stop has
    // to undo each of them to show it for review.
    c.newDraft(QStringLiteral("next"), QString());
    c.setCompact(true);
    c.setArea(2);
    runFor(90);
    c.stopActive();
    EXPECT_EQ(c.selectedID(), id);
    EXPECT_EQ(c.area(), 1);
    EXPECT_FALSE(c.compact());
    EXPECT_EQ(c.session()->intervals.back().end, clock);
    EXPECT_EQ(c.feedback(), l10n(u"Zeit gestoppt. Prüfe die minutengenaue Übernahme."));
    EXPECT_FALSE(c.waitingForDictation());
}

TEST_F(Actions, ABookingGoesThroughTheStoreAndShowsWhatIsNext)
{
    const CompanionSession first = reviewSession({interval(1, at(today, 8), at(today, 9))}, 1);
    const CompanionSession second = reviewSession({interval(2, at(today, 9), at(today, 9, 30))}, 2);
    journal({first, second});
    bool committed = false;
    // The flag shows that save() runs this hook as part of booking.
    c.commitEditor = [&] { committed = true; };
    c.select(first.id);
    c.save();
    EXPECT_TRUE(committed);
    ASSERT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 1u);
    // Minutes count from midnight: 8:00 is 8 × 60 = 480.
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).front().startMinute, 480);
    EXPECT_EQ(c.selectedID(), second.id) << "the next review, no new draft";
    // A booked session leaves the journal, so only the second one remains.
    EXPECT_EQ(sessions().size(), 1u);
    EXPECT_EQ(c.feedback(), l10n(u"Eintrag übernommen"));
    EXPECT_EQ(c.successUntil(), clock.addingSeconds(6));

    c.save();
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::ready) << "a fresh draft once nothing is left";
    EXPECT_EQ(c.selectedID(), sessions().front().id);
    EXPECT_EQ(c.feedback(), l10n(u"Eintrag übernommen"));
}

TEST_F(Actions, ARefusedBookingKeepsTheSessionAndSaysWhy)
{
    startSession();
    // A running session cannot be booked; it has to be stopped first, and the refusal does not
    // stop it.
    c.save();
    EXPECT_EQ(c.error(), CompanionError(CompanionError::Case::invalid).description());
    EXPECT_EQ(c.active()->phase, CompanionPhase::running);

    // A booking over an entry of the log.
    c.stopActive();
    CompanionSession overlapping = reviewSession({interval(3, at(today, 8), at(today, 9))}, 3);
    journal({sessions().front(), overlapping});
    // The session covers minutes 480 to 540, so an entry from 500 to 520 lies inside it and the
    // booking conflicts.
    editDay(*store, dayKey(today), [](std::vector<TimeBlock>& day) { day.push_back(block(1, 500, 520)); });
    c.select(overlapping.id);
    c.save();
    EXPECT_EQ(c.error(), CompanionError(CompanionError::Case::conflict).description());
    EXPECT_EQ(sessions().size(), 2u);
    EXPECT_NE(c.feedback(), l10n(u"Eintrag übernommen"));

    // The store's own failure to save.
    f.persistence->saveFailure = QStringLiteral("disk full");
    // 6:00 to 7:00 is minutes 360 to 420, clear of the entry at 500, so the failing save is the
    // one reason left for a refusal.
    CompanionSession fine = reviewSession({interval(4, at(today, 6), at(today, 7))}, 4);
    CompanionJournal j = storeCompanion(*store).companionJournal();
    // Appended to a copy of the journal, because journal() would replace the list and flush while
    // persistence is set to fail.
    j.sessions.push_back(fine);
    storeCompanion(*store).setCompanionJournal(j);
    c.select(fine.id);
    c.save();
    ASSERT_TRUE(c.error());
    EXPECT_TRUE(c.error()->contains(QStringLiteral("disk full")));
    // The session whose booking could not be saved is still there, next to the two from before.
    EXPECT_EQ(sessions().size(), 3u);
}

TEST_F(Actions, SwitchingTaskLosesNoSecond)
{
    // With nothing live, switching simply starts a session.
    c.switchTask();
    ASSERT_TRUE(c.active());
    const QUuid first = c.active()->id;
    runFor(120);
    c.switchTask();
    const CompanionSession& next = *c.active();
    EXPECT_NE(next.id, first);
    // The new session starts at the same instant at which the old one ends, so no time falls
    // between them or counts twice.
    EXPECT_EQ(next.intervals.front().start, clock);
    EXPECT_EQ(sessions().front().intervals.back().end, clock);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::review);
    EXPECT_EQ(c.now(), clock);
}

TEST_F(Actions, DiscardAsksAndNeverTouchesALiveSession)
{
    int asked = 0;
    bool answer = false;
    c.confirmDiscard = [&] {
        ++asked;
        return answer;
    };
    startSession();
    // A live session is refused before the question is even put.
    c.discard();
    EXPECT_EQ(asked, 0);
    c.stopActive();
    const QUuid reviewed = *c.selectedID();
    c.discard();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sessions().size(), 1u) << "cancelled";
    answer = true;
    const std::size_t before = saves();
    // Once confirmed, the session goes and a fresh draft takes its place, so the count stays 1 and
    // only the id tells them apart.
    c.discard();
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_NE(sessions().front().id, reviewed);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::ready) << "a fresh draft";
    EXPECT_EQ(c.selectedID(), sessions().front().id);
    EXPECT_GT(saves(), before);
    EXPECT_TRUE(storeDayQueries(*store).blocks(dayKey(today)).empty());
}

TEST_F(Actions, TypingFocusingAndDictatingPrepareTheWindow)
{
    c.newDraft(QStringLiteral("A"), QString());
    const QUuid id = *c.selectedID();
    c.typed(true);
    EXPECT_TRUE(c.editingText());

    QStringList focused;
    QString inserted;
    QString notes;
    c.focusEditor = [&](const QString& editor) {
        focused << editor;
        return true;
    };
    c.insertIntoNotes = [&](const QString& text) { inserted = text; };
    c.notesText = [&] { return notes; };
    c.setCompact(true);
    c.setArea(0);
    // Leaves compact mode, opens area 1 and starts 900 s of quiet at once; focusing the editor
    // waits for the event loop, hence processEvents() before it is checked.
    c.focusEntry(true);
    EXPECT_FALSE(c.compact());
    EXPECT_EQ(c.area(), 1);
    EXPECT_EQ(c.quietUntil(), clock.addingSeconds(900));
    EXPECT_EQ(c.focusTarget(), CompanionController::noteAnchor);
    EXPECT_TRUE(focused.isEmpty()) << "only once the window has laid out";
    QCoreApplication::processEvents();
    EXPECT_EQ(focused, QStringList{CompanionController::noteEditor});

    // A dictation into the notes begins a bullet: "• " when they are empty, with a line break in
    // front when they hold text.
    c.dictate(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted, QStringLiteral("• "));
    EXPECT_EQ(dictation.toggles, QStringList{CompanionController::noteEditor});
    notes = QStringLiteral("• erster");
    inserted.clear();
    c.dictate(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted, QStringLiteral("\n• "));
    // Into the title, or stopping a running dictation: no bullet.
    inserted.clear();
    c.dictate(false);
    dictation.current = CompanionDictation::Phase::recording;
    c.dictate(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inserted.isEmpty());
    // Two dictations into the notes, one into the title and the one that stops the recording make
    // four toggles, so index 2 is the title.
    EXPECT_EQ(dictation.toggles.size(), 4);
    EXPECT_EQ(dictation.toggles.at(2), CompanionController::titleEditor);
    EXPECT_EQ(c.selectedID(), id);
}

TEST_F(Actions, TheIntroductionIsFinishedForGoodOnlyWithDefaults)
{
    c.finishIntroduction();
    EXPECT_FALSE(c.introduction());
    // Builds a new controller on the defaults, so the test goes on through controller instead of
    // c. The introduction is back because the first finish was not kept there; the second one is,
    // and the third controller reads it.
    make(true, false, &defaults);
    EXPECT_TRUE(controller->introduction());
    controller->finishIntroduction();
    EXPECT_EQ(defaults.boolValue(CompanionController::introducedKey), true);
    make(true, false, &defaults);
    EXPECT_FALSE(controller->introduction());
}

TEST_F(Actions, ActionsThatMoveTheSelectionWaitForTheDictation)
{
    const CompanionSession reviewed = reviewSession({interval(1, at(today, 8), at(today, 9))});
    journal({reviewed});
    c.select(reviewed.id);
    c.confirmDiscard = [] { return true; };
    // The phase is not busy here; a target that is still set is enough to hold the actions back.
    dictation.target = CompanionController::titleEditor;
    const CompanionJournal before = storeCompanion(*store).companionJournal();
    // Each of these five calls would otherwise move the selection or change the journal, and the
    // discard is already confirmed, so only the pending dictation can stop them.
    c.select(QUuid::createUuid());
    c.save();
    c.discard();
    c.switchTask();
    c.newDraft(QString(), QString());
    EXPECT_EQ(c.selectedID(), reviewed.id);
    EXPECT_TRUE(storeCompanion(*store).companionJournal() == before);
    EXPECT_TRUE(storeDayQueries(*store).blocks(dayKey(today)).empty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
