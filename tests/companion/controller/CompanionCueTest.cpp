/*
 * Checks which cue the controller gives for a state, which cue wins when several apply, and which
 * meetings it offers as calendar candidates. The tests change one input at a time (dictation,
 * error, typing, quiet time, agenda, clock) and ask cue() again. Time moves only when a test moves
 * the clock, so limits are checked to the second. In the order shown, dictation comes before
 * errors and errors before the celebration; a calendar hint replaces welcome and working but gives
 * way to a review.
 */
#include "companion/controller/ControllerTestSupport.h"

#include "store/WorklogStoreCompanion.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

struct Cue : ControllerFixture {
    CompanionController& c = make();
};

TEST_F(Cue, TheDictationAndErrorsComeFirst)
{
    c.newDraft(QStringLiteral("Konzept"), QString());
    c.startOrPause();
    c.startOrPause(); // paused: would be resting
    dictation.current = CompanionDictation::Phase::recording;
    // The failure is set from the start and stays hidden until both recording and target are gone.
    dictation.failure = QStringLiteral("Kein Mikrofon");
    EXPECT_EQ(c.cue(), CompanionCue::listening);
    dictation.current = CompanionDictation::Phase::idle;
    // Idle with a target still set means the spoken text is on its way, which shows as thinking.
    dictation.target = CompanionController::noteEditor;
    EXPECT_EQ(c.cue(), CompanionCue::thinking);
    dictation.target.reset();
    EXPECT_EQ(c.cue(), CompanionCue::attention);
    dictation.failure.reset();
    EXPECT_EQ(c.cue(), CompanionCue::resting);
}

TEST_F(Cue, AnErrorOutranksTheCelebrationWhichEndsOnTime)
{
    // A booked session: celebrating for 6 s.
    CompanionJournal journal;
    journal.sessions = {reviewSession({interval(1, at(today, 8), at(today, 9))})};
    storeCompanion(*store).setCompanionJournal(journal);
    c.select(journal.sessions.front().id);
    c.save();
    ASSERT_EQ(c.successUntil(), clock.addingSeconds(6));
    EXPECT_EQ(c.cue(), CompanionCue::celebrating);
    c.startOrPause(); // the fresh draft starts
    c.newDraft(QStringLiteral("Zweiter"), QString());
    c.startOrPause(); // refused: another session is live
    ASSERT_TRUE(c.error());
    EXPECT_EQ(c.cue(), CompanionCue::attention);
    // Selecting the same session again clears the error, so that attention cannot hide whether the
    // celebration is over.
    c.select(*c.selectedID());
    beatAt(*c.successUntil());
    EXPECT_NE(c.cue(), CompanionCue::celebrating) << "the end itself no longer celebrates";
}

TEST_F(Cue, ASelectedSessionAsksForWhatIsMissing)
{
    c.newDraft(QStringLiteral("   "), QString());
    EXPECT_EQ(c.cue(), CompanionCue::askTitle) << "a blank title is no title";
    c.typed(false);
    EXPECT_EQ(c.cue(), CompanionCue::welcome) << "not while the user types";
    // 20 s without a keystroke and the user no longer counts as typing.
    beat(20);
    EXPECT_EQ(c.cue(), CompanionCue::askTitle);
    c.setGentlePrompts(false);
    EXPECT_EQ(c.cue(), CompanionCue::welcome);
    c.setGentlePrompts(true);
    c.setQuietUntil(clock.addingSeconds(1));
    EXPECT_EQ(c.cue(), CompanionCue::welcome);
    // The quiet time excludes its end: one second ahead still silences the prompt, the current
    // instant does not.
    c.setQuietUntil(clock);
    EXPECT_EQ(c.cue(), CompanionCue::askTitle) << "the quiet time is over at its end";
}

TEST_F(Cue, ARunningSessionAsksForAWorkPointAfter15Minutes)
{
    c.newDraft(QStringLiteral("Konzept"), QString());
    c.startOrPause();
    const Date started = clock;
    // Offsets count from the start of the session, not from the previous tick.
    const auto cueAt = [&](double seconds) {
        beatAt(started.addingSeconds(seconds));
        return c.cue();
    };
    EXPECT_EQ(cueAt(10), CompanionCue::working);
    EXPECT_EQ(cueAt(20), CompanionCue::working);
    // One tick 880 s later would recover the session as a stall: keep ticking as the timer does.
    for (int s = 30; s < 899; s += 10)
        cueAt(s);
    EXPECT_EQ(cueAt(899), CompanionCue::working);
    // 15 minutes are 900 s: one second earlier the session is still just working.
    EXPECT_EQ(cueAt(900), CompanionCue::askPoint);
    c.typed(true);
    beat(20);
    // After 20 s the typing itself is over, so working here comes from the 15 minutes having
    // started again at the typed point.
    EXPECT_EQ(c.cue(), CompanionCue::working) << "the typed point counts from now";
    c.typed(false);
    beat(20);
    EXPECT_EQ(c.cue(), CompanionCue::working);
}

TEST_F(Cue, ASessionOfPausesOnlyHasNoPointToAskFor)
{
    CompanionSession s = reviewSession({interval(1, at(today, 9), std::nullopt, true)});
    // reviewSession() yields a session in review, so the phase is set by hand. Its single interval
    // is an open pause, which leaves no work time to ask about.
    s.phase = CompanionPhase::running;
    storeCompanion(*store).setCompanionJournal(CompanionJournal{1, {s}});
    c.select(s.id);
    EXPECT_EQ(c.cue(), CompanionCue::working);
}

TEST_F(Cue, ReadyAndReviewSessionsAndTheCalendar)
{
    EXPECT_EQ(c.cue(), CompanionCue::welcome) << "nothing selected";
    c.newDraft(QStringLiteral("Konzept"), QString());
    EXPECT_EQ(c.cue(), CompanionCue::welcome);
    // Starts in 60 s, inside the two minutes ahead, and so replaces the welcome.
    agendaOf({meeting("standup", clock.addingSeconds(60), clock.addingSeconds(900))});
    EXPECT_EQ(c.cue(), CompanionCue::calendar);
    c.startOrPause();
    EXPECT_EQ(c.cue(), CompanionCue::calendar);
    c.stopActive();
    // The clock has not moved and the meeting is still near, yet the stopped session's review
    // comes first.
    EXPECT_EQ(c.cue(), CompanionCue::review);
}

TEST_F(Cue, CandidatesAreTheMeetingsOfTheNextTwoMinutesThatStillRun)
{
    const Date now = clock;
    const auto event = [&](const char* id, double from, double to) {
        return meeting(id, now.addingSeconds(from), now.addingSeconds(to));
    };
    // This one and the next three are under way right now, so only their flags can keep them out.
    CalendarEventSnapshot allDay = event("allDay", -3600, 3600);
    allDay.isAllDay = true;
    CalendarEventSnapshot declined = event("declined", -60, 600);
    declined.isDeclined = true;
    CalendarEventSnapshot cancelled = event("cancelled", -60, 600);
    cancelled.isCancelled = true;
    CalendarEventSnapshot free = event("free", -60, 600);
    free.isFree = true;
    // Both limits are met exactly: a start in 120 s counts and one in 121 s does not, while a
    // meeting that ends at this very moment has ended.
    agendaOf({event("running", -600, 600), event("ended", -600, 0), event("in120", 120, 900),
              event("in121", 121, 900), allDay, declined, cancelled, free});

    const auto ids = [&] {
        QStringList out;
        for (const CalendarEventSnapshot& e : c.calendarCandidates())
            out << e.identifier;
        return out;
    };
    ASSERT_EQ(ids(), (QStringList{QStringLiteral("running"), QStringLiteral("in120")}));

    // Dismissed meetings stay away until they move.
    c.ignore(c.calendarCandidates().front());
    EXPECT_EQ(ids(), QStringList{QStringLiteral("in120")});
    // The start moves from 600 s to 590 s ago, which is enough to bring the dismissed meeting
    // back.
    agendaOf({event("running", -590, 600), event("in120", 120, 900)});
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("running"), QStringLiteral("in120")}));

    // Nothing while the companion ignores the calendar or cannot read it.
    c.setCalendarMode(CompanionCalendarMode::automatic);
    EXPECT_EQ(ids().size(), 2);
    c.setCalendarMode(CompanionCalendarMode::off);
    EXPECT_TRUE(ids().isEmpty());
    // Each condition is restored before the next is broken, so every empty list has a single
    // cause.
    c.setCalendarMode(CompanionCalendarMode::suggest);
    connection->setSelectedCalendarIdentifier(std::nullopt);
    EXPECT_TRUE(ids().isEmpty());
    connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
    connection->setAccessState(CalendarAccessState::denied);
    EXPECT_TRUE(ids().isEmpty());
    connection->setAccessState(CalendarAccessState::fullAccess);
    events.reset(); // the day cannot be read
    agenda->refresh(false, true);
    // Makes sure the agenda really is stale; otherwise the empty list below would prove nothing
    // about an unreadable day.
    ASSERT_TRUE(agenda->isStale());
    EXPECT_TRUE(ids().isEmpty());
}

TEST_F(Cue, TheMeetingTheLiveSessionWasPreparedForIsNoCandidate)
{
    // Both meetings have the same times, so leaving out only one shows that the match goes by the
    // event the block was copied from.
    agendaOf({meeting("standup", clock, clock.addingSeconds(900)), meeting("other", clock, clock.addingSeconds(900))});
    TimeBlock copy = block(1, 600, 615, BlockKind::calendar);
    copy.sourceCalendarIdentifier = QStringLiteral("work");
    copy.sourceEventIdentifier = QStringLiteral("standup");
    c.prepare(copy, dayKey(today));
    // The prepared session has to be live before its meeting drops out of the candidates checked
    // here.
    c.startOrPause();
    ASSERT_TRUE(c.active());
    QStringList ids;
    for (const CalendarEventSnapshot& e : c.calendarCandidates())
        ids << e.identifier;
    EXPECT_EQ(ids, QStringList{QStringLiteral("other")});
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
