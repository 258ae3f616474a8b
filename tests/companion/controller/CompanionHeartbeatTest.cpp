/*
 * Moves simulated time forward tick by tick and checks what the companion does with it: recovering
 * a live session after a gap, writing checkpoints, ending the typing state, finishing a dictation
 * and switching to a meeting. A wall clock and an uptime are advanced separately and the ticks are
 * given by hand, so apart from the one test with a real timer the results do not depend on how
 * fast the run is. The second half puts a meeting ten seconds ahead of the clock and varies the
 * ticks around its start, since a switch depends on both the previous and the current tick.
 */
#include "companion/controller/ControllerTestSupport.h"

#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSheets.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

using Heartbeat = ControllerFixture;

TEST_F(Heartbeat, ASwitchedOffCompanionNeitherTicksNorHooksIn)
{
    // The first argument enables the companion and the second asks for the ticking timer. A timer
    // asked for by a disabled companion must still not exist.
    CompanionController& c = make(false, true);
    EXPECT_EQ(c.heartbeat(), nullptr);
    const Date created = c.now();
    // A 40-s gap would recover a live session if the tick ran; nor does it move `now`.
    CompanionJournal journal;
    CompanionSession live = reviewSession({interval(1, at(today, 9), std::nullopt)});
    // The running phase and an interval without an end make the session live. It goes straight
    // into the store, so the controller has no part in creating it.
    live.phase = CompanionPhase::running;
    journal.sessions = {live};
    storeCompanion(*store).setCompanionJournal(journal);
    // 40 s of wall time against 1 s of uptime breaks both recovery limits at once: the clocks
    // differ by 39 s, and the jump is longer than 30 s.
    beat(40, 1);
    EXPECT_EQ(c.now(), created);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::running);
    EXPECT_FALSE(storeCompanion(*store).openCompanion());
}

TEST_F(Heartbeat, TheTimerBeatsEverySecondOnlyWhenEnabledAndTicking)
{
    make(true, false);
    EXPECT_EQ(controller->heartbeat(), nullptr);
    make(true, true);
    ASSERT_NE(controller->heartbeat(), nullptr);
    EXPECT_TRUE(controller->heartbeat()->isActive());
    EXPECT_EQ(controller->heartbeat()->interval(), 1000);
    // Its beats are ticks: the controller takes up the clock's next second by itself.
    clock = clock.addingSeconds(1);
    // Uptime moves with the wall clock, so the step looks like an ordinary second and not like a
    // clock set by hand.
    uptime += 1;
    // The timer can fire only while the event loop runs, which qWaitFor takes care of. It returns
    // as soon as the time matches; 5000 ms is just the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->now() == clock; }, 5000));
}

// The live session is closed at its checkpoint when the two clocks disagree by more than 3 s
// (sleep, a clock set by hand) or the wall clock jumps more than 30 s (a stalled main thread).
TEST_F(Heartbeat, GapsBetweenTicksRecoverTheLiveSessionAtItsCheckpoint)
{
    struct Case {
        // Seconds by which each clock advances between the start of the session and the tick.
        double wall, up;
        bool recovers;
    };
    // Both limits are exclusive. 4 s against 1 s differ by exactly 3 s and pass, 4.01 s against 1
    // s do not; 30 s passes, while 31 s recovers although the clocks agree. The direction does not
    // matter: 1 against 4.5 differs by 3.5 s, and -5 against 1 by 6 s.
    for (const Case& k : {Case{1, 1, false}, Case{4, 1, false}, Case{4.01, 1, true}, Case{1, 4.5, true},
                          Case{30, 30, false}, Case{31, 31, true}, Case{-5, 1, true}}) {
        SCOPED_TRACE(testing::Message() << k.wall << " s wall, " << k.up << " s uptime");
        // sessions().front() has to be the session of this case, so nothing from the case before
        // may remain in the store.
        freshStore();
        clock = at(today, 10);
        make();
        const QUuid id = startSession().id;
        const Date started = clock;
        // Taken after the session has started, so that only the saves made by the tick are
        // counted.
        const std::size_t before = saves();
        beat(k.wall, k.up);
        const CompanionSession& s = sessions().front();
        ASSERT_EQ(s.id, id);
        EXPECT_EQ(s.phase, k.recovers ? CompanionPhase::review : CompanionPhase::running);
        EXPECT_EQ(s.recoveryRequired, k.recovers);
        if (k.recovers) {
            // No checkpoint has followed the start yet, so the interval ends where it began and
            // none of the gap counts as work.
            EXPECT_EQ(s.intervals.back().end, started) << "closed at the checkpoint, not at the tick";
            EXPECT_EQ(saves(), before + 1);
        }
    }
}

TEST_F(Heartbeat, AZoneChangeRecoversEvenAPausedSession)
{
    make();
    startSession();
    beat(1);
    controller->startOrPause();
    ASSERT_EQ(sessions().front().phase, CompanionPhase::paused);
    beat(1);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::paused) << "the same zone is no change";

    // Only the calendar is exchanged. The clocks keep agreeing and move by one second, so the gap
    // limits cannot be what recovers the session here.
    f.systemCalendar = Calendar(newYork);
    beat(1);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::review);
    EXPECT_TRUE(sessions().front().recoveryRequired);
}

TEST_F(Heartbeat, TheLiveSessionIsCheckpointedAndSavedEvery15Seconds)
{
    make();
    startSession();
    const std::size_t before = saves();
    // The period is inclusive at its end: 14.9 s after the start nothing is due, at exactly 15 s
    // the checkpoint is. Steps of 14.9 s and 0.1 s also stay below the 30 s jump that would
    // recover the session instead.
    beatAt(at(today, 10).addingSeconds(14.9));
    EXPECT_EQ(saves(), before);
    EXPECT_EQ(sessions().front().checkpoint, at(today, 10));
    beatAt(at(today, 10, 0, 15));
    EXPECT_EQ(sessions().front().checkpoint, clock);
    EXPECT_EQ(saves(), before + 1);
    // A save made before the checkpoint was moved would still hold the old journal and fail here.
    EXPECT_TRUE(f.persistence->saved.back().companionJournal == storeCompanion(*store).companionJournal());
}

TEST_F(Heartbeat, WithoutALiveSessionTheCheckpointClockStillMovesOn)
{
    make();
    const std::size_t before = saves();
    beat(15);
    EXPECT_EQ(saves(), before);
    // The next checkpoint is due 15 s after that tick, not after the last written one.
    beat(1);
    startSession();
    // Counted from 10:00:00, the idle tick at 15 s opens a new period and the session starts at 16
    // s. This tick at 29 s is 14 s into the period and writes nothing; the one at 30 s does,
    // although the session is then only 14 s old.
    beat(13);
    const Date started = at(today, 10).addingSeconds(16);
    EXPECT_EQ(sessions().front().checkpoint, started);
    beat(1);
    EXPECT_EQ(sessions().front().checkpoint, clock);
}

TEST_F(Heartbeat, TypingCountsForLessThan20Seconds)
{
    CompanionController& c = make();
    QSignalSpy spy(&c, &CompanionController::changed);
    c.typed(false);
    EXPECT_TRUE(c.editingText());
    beatAt(at(today, 10).addingSeconds(19.9));
    EXPECT_TRUE(c.editingText());
    // The limit itself no longer counts as typing: 19.9 s after the keystroke the state holds, at
    // exactly 20 s it ends.
    beatAt(at(today, 10, 0, 20));
    EXPECT_FALSE(c.editingText());
    int typingChanges = 0;
    // The signal carries the changed property as its first argument. Ticks announce the time as
    // well, so only the editingText signals are counted.
    for (const QList<QVariant>& args : spy)
        typingChanges += args.at(0).value<CompanionController::Property>() == CompanionController::Property::editingText;
    EXPECT_EQ(typingChanges, 2) << "on at the keystroke, off once; idle ticks announce nothing";
}

TEST_F(Heartbeat, AnIdleTickAnnouncesOnlyTheTime)
{
    CompanionController& c = make();
    // One tick passes before the spy listens, so that changes left over from the set-up do not
    // count.
    beat(1);
    QSignalSpy spy(&c, &CompanionController::changed);
    beat(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<CompanionController::Property>(), CompanionController::Property::now);
}

TEST_F(Heartbeat, AStopDuringADictationFinishesItOnceItRecords)
{
    CompanionController& c = make();
    startSession();
    // The same phase covers both the preparation before a recording and the transcription after
    // it, so busy alone does not say whether a finish is still due.
    dictation.current = CompanionDictation::Phase::busy;
    dictation.target = CompanionController::noteEditor;
    c.stopActive();
    EXPECT_TRUE(c.waitingForDictation());
    EXPECT_EQ(dictation.finishes, 0) << "a dictation still preparing cannot be finished yet";

    beat(1);
    EXPECT_EQ(dictation.finishes, 0);
    dictation.current = CompanionDictation::Phase::recording;
    beat(1);
    EXPECT_EQ(dictation.finishes, 1);
    EXPECT_TRUE(c.waitingForDictation());
    dictation.current = CompanionDictation::Phase::busy; // transcribing
    beat(1);
    // Finishing is asked for once; a tick that repeated it during the transcription would raise
    // the count to 2.
    EXPECT_EQ(dictation.finishes, 1);
    EXPECT_TRUE(c.waitingForDictation());
    dictation.current = CompanionDictation::Phase::idle;
    // A dictation that is done is idle and has no target. The tick that sees this ends the wait.
    dictation.target.reset();
    beat(1);
    EXPECT_FALSE(c.waitingForDictation());
}

TEST_F(Heartbeat, SuspendClosesTheLiveSessionAtThatMomentAndDropsADictation)
{
    CompanionController& c = make();
    startSession();
    beat(5);
    dictation.current = CompanionDictation::Phase::recording;
    clock = clock.addingSeconds(2); // not yet seen by a tick
    const std::size_t before = saves();
    // The last tick was 5 s after the start and the clock now stands at 7 s. The interval must end
    // at 7 s, so suspend has to read the clock itself and not rely on the last tick or on the
    // checkpoint, where a recovery by tick would close it.
    c.suspend();
    const CompanionSession& s = sessions().front();
    EXPECT_EQ(s.phase, CompanionPhase::review);
    EXPECT_TRUE(s.recoveryRequired);
    EXPECT_EQ(s.intervals.back().end, clock);
    EXPECT_EQ(saves(), before + 1);
    EXPECT_EQ(dictation.cancels, 1);
    EXPECT_EQ(dictation.finishes, 0);

    // Nothing live: only a dictation that holds the fields is dropped.
    dictation.current = CompanionDictation::Phase::idle;
    c.suspend();
    EXPECT_EQ(dictation.cancels, 1);
    // A target is enough: the phase is still idle, yet the dictation is cancelled. No live session
    // is left to close, so no save is added.
    dictation.target = CompanionController::titleEditor;
    c.suspend();
    EXPECT_EQ(dictation.cancels, 2);
    EXPECT_EQ(saves(), before + 1);
}

// --- The automatic switch to a meeting at its start

struct AutomaticSwitch : ControllerFixture {
    const Date start = at(today, 10);
    CalendarEventSnapshot event = meeting("standup", start, at(today, 10, 30));

    void SetUp() override
    {
        // Set again because one test calls SetUp for each of its cases, and one of those cases
        // alters the event.
        event = meeting("standup", start, at(today, 10, 30));
        dictation.reset();
        // Set before the controller is made, so that it begins at 09:59:50, ten seconds ahead of
        // the meeting.
        clock = at(today, 9, 59, 50);
        make();
        controller->setCalendarMode(CompanionCalendarMode::automatic);
        agendaOf({event});
    }
    // Whether a meeting session runs after the ticks at these times (the first is a set-up tick).
    bool switchesAt(std::initializer_list<Date> ticks)
    {
        for (Date t : ticks)
            beatAt(t);
        // A live session alone proves nothing, since the earlier activity would be live too. It
        // has to carry a calendar baseline with the identifier of this event.
        const CompanionSession* live = controller->active();
        return live && live->calendarBaseline && live->calendarBaseline->sourceEventIdentifier == event.identifier;
    }
};

TEST_F(AutomaticSwitch, TheFirstTickAtTheStartSwitchesFromTheRunningActivity)
{
    const QUuid previous = startSession(QStringLiteral("Angebot")).id;
    const Date late = start.addingSeconds(0.6);
    // The two ticks lie one second apart on either side of the start, at 09:59:59.6 and
    // 10:00:00.6. Only the second may switch.
    EXPECT_FALSE(switchesAt({start.addingSeconds(-0.4)}));
    EXPECT_TRUE(switchesAt({late}));

    const CompanionSession& meetingSession = *controller->active();
    EXPECT_EQ(meetingSession.previousTitle, QStringLiteral("Angebot"));
    // The meeting begins at the tick that noticed its start, not at 10:00:00, and the old activity
    // ends at the same instant, so there is neither a gap nor an overlap.
    EXPECT_EQ(meetingSession.intervals.front().start, late);
    EXPECT_EQ(controller->selectedID(), meetingSession.id);
    const auto old = std::find_if(sessions().begin(), sessions().end(), [&](auto& s) { return s.id == previous; });
    ASSERT_NE(old, sessions().end());
    EXPECT_EQ(old->phase, CompanionPhase::review);
    EXPECT_EQ(old->intervals.back().end, late);
    EXPECT_TRUE(controller->calendarCandidates().empty()) << "the opened meeting is no longer offered";
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 1u) << "its calendar copy was merged into the log";
}

TEST_F(AutomaticSwitch, ATickMoreThanFiveSecondsAfterThePreviousOneNeverSwitches)
{
    startSession();
    // The tick that passes the start comes 6.6 s after the one at 09:59:54 and is too late. The
    // tick a second later cannot make up for it, because the start then lies before its previous
    // tick.
    EXPECT_FALSE(switchesAt({at(today, 9, 59, 54), start.addingSeconds(0.6), start.addingSeconds(1.6)}));
}

TEST_F(AutomaticSwitch, TheStartCountsWhenItIsTheTickNotThePreviousOne)
{
    startSession();
    // The start has to lie after the previous tick and no later than the current one, so a tick
    // exactly at 10:00:00 still switches.
    EXPECT_TRUE(switchesAt({at(today, 9, 59, 59), start}));
}

TEST_F(AutomaticSwitch, AStartOnThePreviousTickIsAlreadyPast)
{
    startSession();
    // The first tick hits the start exactly but comes 10 s after the set-up, beyond the five
    // seconds. For the second, the start is no longer after the previous tick.
    EXPECT_FALSE(switchesAt({start, start.addingSeconds(1)}));
}

TEST_F(AutomaticSwitch, NoSwitchAwayFromWhatTheUserIsDoing)
{
    struct Case {
        const char* name;
        // Gets the test itself, so that a case can change the agenda, the controller, the store or
        // the dictation just before the deciding tick.
        std::function<void(AutomaticSwitch&)> arrange;
    };
    const std::vector<Case> cases{
        {"two candidates",
         [](AutomaticSwitch& t) {
             t.agendaOf({t.event, meeting("review", t.start, at(today, 11))});
         }},
        {"a paused session", [](AutomaticSwitch& t) { t.controller->startOrPause(); }},
        {"typing in the window", [](AutomaticSwitch& t) { t.controller->isTypingInWindow = [] { return true; }; }},
        {"a busy store", [](AutomaticSwitch& t) { storeSheets(*t.store).setSearchPresented(true); }},
        {"a dictation", [](AutomaticSwitch& t) { t.dictation.current = CompanionDictation::Phase::busy; }},
        {"availability unknown",
         [](AutomaticSwitch& t) {
             t.event.isAvailabilityKnown = false;
             t.agendaOf({t.event});
         }},
        {"calendar mode suggest",
         [](AutomaticSwitch& t) { t.controller->setCalendarMode(CompanionCalendarMode::suggest); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        freshStore();
        SetUp();
        startSession();
        // Puts the deciding tick only 1.6 s after this one and across the start. The times would
        // allow a switch, which leaves the arranged obstacle as the thing that prevents it.
        beatAt(at(today, 9, 59, 59));
        k.arrange(*this);
        EXPECT_FALSE(switchesAt({start.addingSeconds(0.6)}));
        EXPECT_FALSE(controller->error()) << "nothing was tried";
    }
}

TEST_F(AutomaticSwitch, AMeetingSessionIsNeverSwitchedAwayFrom)
{
    startSession();
    ASSERT_TRUE(switchesAt({at(today, 9, 59, 59), start}));
    const QUuid first = controller->active()->id;
    // The opened event is no longer offered, so "next" is the single candidate. The tick at 10 s
    // falls on its start, one second after the tick before, which would be enough to switch away
    // from an ordinary activity.
    agendaOf({event, meeting("next", start.addingSeconds(10), at(today, 11))});
    beatAt(start.addingSeconds(9));
    beatAt(start.addingSeconds(10));
    EXPECT_EQ(controller->active()->id, first);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
