/*
 * Opens meetings, prepares and edits blocks and fills gaps, and checks which sessions and log
 * entries come out of it. Opening a meeting closes the running activity, keeps that activity's
 * title and references in the new session and merges the event's calendar copy into the day.
 * resumePrevious later starts the activity again from those kept values. A refused opening leaves
 * the activity running and gives its reason as a localised text, which the tests compare.
 */
#include "companion/controller/ControllerTestSupport.h"

#include "companion/model/CompanionError.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSheets.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

struct Meetings : ControllerFixture {
    // Declared before the controller, so German is already set when the controller is built and
    // stays set until the test ends.
    ScopedLanguage german{AppLanguage::de};
    // Refers to the controller made here. A test that calls make() again has to go through the
    // controller member instead, as the first one does.
    CompanionController& c = make();

    // Offers one meeting of 1800 s, half an hour, that starts the given number of seconds after
    // the clock's present time.
    CalendarEventSnapshot offerIn(const char* id, double seconds)
    {
        CalendarEventSnapshot e = meeting(id, clock.addingSeconds(seconds), clock.addingSeconds(seconds + 1800));
        agendaOf({e});
        return e;
    }
    // The same text answers several refusals below, such as a busy store or a dictation, so it
    // does not tell which obstacle applied.
    QString gone() const { return l10n(u"Der Termin ist nicht mehr verfügbar."); }
};

TEST_F(Meetings, AMeetingOpensFromTwoMinutesBeforeItsStartUntilItsEnd)
{
    struct Case {
        double startsIn, lasts;
        bool opens;
    };
    // 120 s before the start is still allowed, 121 s is too early. A meeting that began 1801 s ago
    // and lasts 1800 s ended a second ago and is refused; one that began 600 s ago has 1200 s left
    // and opens.
    for (const Case& k : {Case{119, 1800, true}, Case{120, 1800, true}, Case{121, 1800, false},
                          Case{-1801, 1800, false}, Case{-600, 1800, true}}) {
        SCOPED_TRACE(k.startsIn);
        freshStore();
        make();
        const CalendarEventSnapshot e =
            meeting("standup", clock.addingSeconds(k.startsIn), clock.addingSeconds(k.startsIn + k.lasts));
        agendaOf({e});
        controller->switchToMeeting(e);
        EXPECT_EQ(controller->active() != nullptr, k.opens);
        EXPECT_EQ(controller->error(), k.opens ? std::nullopt : std::optional(gone()));
    }
}

TEST_F(Meetings, OpeningAMeetingStopsTheActivityAndNotesIt)
{
    startSession(QStringLiteral("Angebot"));
    // The references are set so that their way can be followed, into previousReferences of the
    // meeting and back into the resumed activity.
    c.update([](CompanionSession& s) { s.references = QStringLiteral("#[Kunde]"); }, std::nullopt, false);
    const QUuid previous = c.active()->id;
    runFor(300);
    const CalendarEventSnapshot e = offerIn("standup", 60);
    EXPECT_TRUE(storeDayQueries(*store).blocks(dayKey(today)).empty()) << "the copy is not in the log yet";
    const std::size_t before = saves();
    c.switchToMeeting(e);

    ASSERT_TRUE(c.active());
    const CompanionSession& m = *c.active();
    EXPECT_EQ(m.title, QStringLiteral("standup"));
    EXPECT_EQ(m.previousTitle, QStringLiteral("Angebot"));
    EXPECT_EQ(m.previousReferences, QStringLiteral("#[Kunde]"));
    EXPECT_EQ(m.calendarEnd, e.endDate);
    EXPECT_EQ(m.calendarDay, dayKey(today));
    // The session begins when it is opened, here 60 s before the event's own start.
    EXPECT_EQ(m.intervals.front().start, clock);
    ASSERT_TRUE(m.calendarBaseline);
    EXPECT_EQ(m.calendarBaseline->sourceEventIdentifier, QStringLiteral("standup"));
    // Opening puts the calendar copy into the log as one block. The baseline carries the id of
    // that block, which ties the session to it.
    ASSERT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 1u);
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).front().id, m.calendarBaseline->id);
    EXPECT_EQ(sessions().front().id, previous);
    EXPECT_EQ(sessions().front().phase, CompanionPhase::review);
    EXPECT_EQ(sessions().front().intervals.back().end, clock);
    EXPECT_EQ(c.selectedID(), m.id);
    // How many saves the opening takes is left open, but the last one has to hold the final state,
    // with the journal and the merged block together.
    EXPECT_GT(saves(), before);
    EXPECT_TRUE(f.persistence->saved.back() == storeSaving(*store).snapshot());
    EXPECT_TRUE(c.calendarCandidates().empty());

    // The same meeting again is already open.
    c.switchToMeeting(e);
    // The event has already left the candidates, yet the answer is this specific text and not the
    // general one about a meeting that is gone.
    EXPECT_EQ(c.error(), l10n(u"Dieser Termin ist bereits im Begleiter geöffnet."));

    // Back to the activity, from the same instant.
    runFor(600);
    c.resumePrevious();
    const CompanionSession& back = *c.active();
    EXPECT_EQ(back.title, QStringLiteral("Angebot"));
    EXPECT_EQ(back.references, QStringLiteral("#[Kunde]"));
    // Title and references return but the note does not, and the first interval starts now: a new
    // session begins, and the old one in review is not reopened.
    EXPECT_TRUE(back.note.isEmpty());
    EXPECT_EQ(back.intervals.front().start, clock);
    const auto meetingNow = std::find_if(sessions().begin(), sessions().end(),
                                         [&](const CompanionSession& s) { return s.calendarBaseline.has_value(); });
    EXPECT_EQ(meetingNow->phase, CompanionPhase::review);
    EXPECT_EQ(meetingNow->intervals.back().end, clock);
}

TEST_F(Meetings, WithNothingRunningThereIsNothingToReturnTo)
{
    c.switchToMeeting(offerIn("standup", 0));
    ASSERT_TRUE(c.active());
    EXPECT_FALSE(c.active()->previousTitle);
    // The whole journal is compared, so a resume without a previous title may neither stop the
    // meeting nor add a session.
    const CompanionJournal before = storeCompanion(*store).companionJournal();
    c.resumePrevious();
    EXPECT_TRUE(storeCompanion(*store).companionJournal() == before);
}

TEST_F(Meetings, RefusalsLeaveTheActivityRunning)
{
    startSession();
    const CompanionJournal before = storeCompanion(*store).companionJournal();
    const CalendarEventSnapshot e = offerIn("standup", 0);
    // Tries the same event against each obstacle. The blocks below take their obstacle away again
    // before the next one, so a refusal comes from the obstacle just set up; only the last leaves
    // its empty agenda.
    const auto refused = [&](const QString& why) {
        c.switchToMeeting(e);
        EXPECT_EQ(c.error(), why);
        EXPECT_EQ(c.active()->id, before.sessions.front().id);
        EXPECT_EQ(c.active()->phase, CompanionPhase::running);
    };
    {
        SCOPED_TRACE("two copies of the event on its day");
        TimeBlock a = block(1, 600, 630, BlockKind::calendar);
        a.sourceCalendarIdentifier = QStringLiteral("work");
        a.sourceEventIdentifier = QStringLiteral("standup");
        a.calendarLinkState = CalendarLinkState::detached;
        TimeBlock b = a;
        // With only the id changed, both blocks name the same event, and it is not clear which of
        // them the session should be linked to.
        b.id = numberedId(2);
        editDay(*store, dayKey(today), [&](std::vector<TimeBlock>& day) { day = {a, b}; });
        refused(l10n(u"Öffne den Termin zuerst im Arbeitsjournal, damit seine Kalenderkopie eindeutig zugeordnet ist."));
        editDay(*store, dayKey(today), [&](std::vector<TimeBlock>& day) { day.clear(); });
    }
    {
        SCOPED_TRACE("no calendar selected");
        connection->setSelectedCalendarIdentifier(std::nullopt);
        refused(gone());
        connection->setSelectedCalendarIdentifier(QStringLiteral("work"));
    }
    {
        SCOPED_TRACE("a busy store");
        storeSheets(*store).setSearchPresented(true);
        refused(gone());
        storeSheets(*store).setSearchPresented(false);
    }
    {
        SCOPED_TRACE("a dictation");
        dictation.current = CompanionDictation::Phase::recording;
        refused(gone());
        dictation.current = CompanionDictation::Phase::idle;
    }
    {
        SCOPED_TRACE("gone from the agenda");
        agendaOf({});
        refused(gone());
    }
    EXPECT_EQ(storeCompanion(*store).companionJournal().sessions.size(), 1u);
}

TEST_F(Meetings, PreparingABlockLinksOneReadySessionToIt)
{
    // Block times are minutes since midnight: 840 to 900 is 14:00 to 15:00, which gives the
    // calendarEnd expected below.
    TimeBlock later = block(1, 840, 900, BlockKind::calendar);
    later.note = QStringLiteral("Agenda");
    later.sourceCalendarIdentifier = QStringLiteral("work");
    later.sourceEventIdentifier = QStringLiteral("jour-fixe");
    c.prepare(later, dayKey(today));
    ASSERT_EQ(sessions().size(), 1u);
    const CompanionSession& s = sessions().front();
    EXPECT_EQ(s.phase, CompanionPhase::ready);
    EXPECT_EQ(s.title, later.title);
    EXPECT_EQ(s.note, QStringLiteral("Agenda"));
    EXPECT_EQ(s.calendarBaseline, later);
    EXPECT_EQ(s.calendarEnd, at(today, 15));
    // With another draft in the journal, the second prepare has to find the session already linked
    // to the block. The count stays at 2 instead of going to 3, and the selection ends on the
    // linked session.
    c.newDraft(QStringLiteral("other"), QString());
    c.prepare(later, dayKey(today));
    EXPECT_EQ(sessions().size(), 2u);
    EXPECT_EQ(c.selectedID(), sessions().front().id);
}

TEST_F(Meetings, EditingABlockOpensItForReviewWithItsTime)
{
    // 720 to 750 is 12:00 to 12:30. The kind of the block carries over as well, so its interval is
    // marked as a pause.
    const TimeBlock pause = block(1, 720, 750, BlockKind::pause);
    c.edit(pause, dayKey(today));
    ASSERT_EQ(sessions().size(), 1u);
    const CompanionSession& s = sessions().front();
    EXPECT_EQ(s.phase, CompanionPhase::review);
    ASSERT_EQ(s.intervals.size(), 1u);
    EXPECT_EQ(s.intervals.front().start, at(today, 12));
    EXPECT_EQ(s.intervals.front().end, at(today, 12, 30));
    EXPECT_TRUE(s.intervals.front().isPause);
    EXPECT_EQ(s.checkpoint, c.now());
    EXPECT_EQ(c.selectedID(), s.id);
    // Editing the same block again must reuse its open session and not add a second one.
    c.edit(pause, dayKey(today));
    EXPECT_EQ(sessions().size(), 1u);
}

TEST_F(Meetings, AFilledGapNeedsATitleBeforeItBooks)
{
    // 600 to 660 is 10:00 to 11:00. A gap has no block to take a title from, so the session starts
    // with an empty one.
    c.fillGap(600, 660, dayKey(today));
    ASSERT_EQ(sessions().size(), 1u);
    const CompanionSession& s = sessions().front();
    EXPECT_EQ(s.phase, CompanionPhase::review);
    EXPECT_TRUE(s.title.isEmpty());
    ASSERT_EQ(s.intervals.size(), 1u);
    EXPECT_EQ(s.intervals.front().start, at(today, 10));
    EXPECT_EQ(s.intervals.front().end, at(today, 11));
    EXPECT_FALSE(s.intervals.front().isPause);
    // The refused save keeps the session, so the title can be added and the same session saved
    // again.
    c.save();
    EXPECT_EQ(c.error(), CompanionError(CompanionError::Case::title).description());
    c.update([](CompanionSession& x) { x.title = QStringLiteral("Nachtrag"); }, std::nullopt, false);
    c.save();
    EXPECT_FALSE(c.error());
    ASSERT_EQ(storeDayQueries(*store).blocks(dayKey(today)).size(), 1u);
    // The start has gone from minute 600 to a point in time and back to minute 600 in the log.
    EXPECT_EQ(storeDayQueries(*store).blocks(dayKey(today)).front().startMinute, 600);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
