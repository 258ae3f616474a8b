/*
 * Tests the session's own state apart from the model's answers: how references to events become
 * clock times, what moving a proposal to another day does, when closing asks first, and when a
 * change is announced. The fixture runs one real generation just to give the session a baseline,
 * then puts its own proposals in place of the result. Resolving looks up the named event among
 * that baseline's blocks and writes the clock time and the chosen block into the proposal.
 */
#include "ai/entry/AIEntrySession.h"

#include "ai/entry/AIEntryTestSupport.h"

#include <QSignalSpy>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

using Edge = AIEntryTimeReference::Edge;

// Builds a proposal on the test day. A side is given as a clock text or as a reference, and a side
// with a reference starts with an empty clock for resolveTimes to fill.
AIEntryProposal tied(int n, std::optional<AIEntryTimeReference> start, std::optional<AIEntryTimeReference> end,
                     const char* startClock = "", const char* endClock = "")
{
    AIEntryProposal p;
    p.id = numberedId(n);
    p.date = QStringLiteral("2026-03-04");
    p.title = QStringLiteral("Vorschlag %1").arg(n);
    p.start = QString::fromLatin1(startClock);
    p.end = QString::fromLatin1(endClock);
    p.startReference = std::move(start);
    p.endReference = std::move(end);
    return p;
}

AIEntryTimeReference event(const char* name, Edge edge)
{
    // No block is chosen yet, so resolving has to pick one by name.
    return {QString::fromUtf8(name), edge, std::nullopt, std::nullopt, std::nullopt};
}

// A session whose baseline holds two meetings named alike, 10:00-10:30 and 13:00-13:30.
struct ResolvedSession : ::testing::Test {
    EntryRig rig;
    TimeBlock first = block(11, 600, 630);
    TimeBlock second = block(12, 780, 810);

    void SetUp() override
    {
        // The same title twice makes the name ambiguous, so only the times around it can decide
        // which block is meant.
        first.title = QStringLiteral("Kundentermin");
        second.title = QStringLiteral("Kundentermin");
        // The log must be set before the run, because the accepted run takes its baseline from the
        // store.
        rig.store->setDays({{dayKey(today), {first, second}}});
        // An accepted run brings the baseline; the proposals come from the test.
        rig.engine().script = {entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Mails"), QStringLiteral(""),
                                             QStringLiteral("9:00"), QStringLiteral("9:30"), QString()}})};
        rig.generate(QStringLiteral("Von 9:00 bis 9:30 Mails"));
        ASSERT_TRUE(rig.finished());
        ASSERT_EQ(rig.session.error(), std::nullopt);
    }
};

TEST_F(ResolvedSession, NeighboursOnTheSameDayBoundWhichMeetingIsMeant)
{
    // Work until the meeting, then after the meeting: the second proposal starts where a
    // meeting ends at or after the first one's end.
    rig.session.setProposals({tied(1, std::nullopt, event("Kundentermin", Edge::start), "12:00"),
                              tied(2, event("Kundentermin", Edge::end), std::nullopt, "", "15:00")});
    rig.session.resolveTimes();
    const auto& p = rig.session.proposals();
    EXPECT_EQ(p[0].end, QStringLiteral("13:00"));
    EXPECT_EQ(p[0].endReference->chosenID, second.id);
    EXPECT_EQ(p[1].start, QStringLiteral("13:30"));
    EXPECT_EQ(p[1].startReference->chosenID, second.id);
}

TEST_F(ResolvedSession, MovingAProposalDropsItsAnchorsAndResolvesOnTheNewDay)
{
    AIEntryTimeReference chosen = event("Kundentermin", Edge::end);
    // The block is chosen in advance, and its end at 10:30 also lies before the proposal's end at
    // 12:00.
    chosen.chosenID = first.id;
    rig.session.setProposals({tied(1, chosen, std::nullopt, "", "12:00")});
    rig.session.resolveTimes();
    EXPECT_EQ(rig.session.proposals()[0].start, QStringLiteral("10:30"));

    rig.session.changeDate(rig.session.proposals()[0].id, QStringLiteral("2026-03-05"));
    const AIEntryProposal& moved = rig.session.proposals()[0];
    EXPECT_EQ(moved.date, QStringLiteral("2026-03-05"));
    // The reference itself stays and just its chosen block is dropped. The new day has no blocks
    // in the baseline, so the start stays empty.
    EXPECT_EQ(moved.startReference->chosenID, std::nullopt);
    EXPECT_EQ(moved.start, QString());
    EXPECT_TRUE(rig.session.anchors(moved).empty());

    QSignalSpy spy(&rig.session, &AIEntrySession::changed);
    // No proposal has this id, so nothing changes and no signal is sent.
    rig.session.changeDate(numberedId(77), QStringLiteral("2026-03-04"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(AIEntrySession, ClosingAsksOnlyWhenWorkWouldBeLost)
{
    EntryRig rig;
    int asked = 0;
    bool discard = false;
    // The question captures both variables by reference, so a later change to discard alters the
    // next answer.
    rig.session.setDiscardQuestion([&] {
        ++asked;
        return discard;
    });
    // With nothing entered there is nothing to lose, and the question isn't put.
    EXPECT_TRUE(rig.session.mayClose());
    EXPECT_EQ(asked, 0);

    // Blanks are text.
    rig.session.setInput(QStringLiteral("  "));
    EXPECT_FALSE(rig.session.mayClose());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rig.session.input(), QStringLiteral("  "));

    // Discarding abandons the running generation.
    rig.engine().hold = true;
    rig.session.setInput(QStringLiteral("Von 9:00 bis 9:30 Mails"));
    rig.session.generate(*rig.store, QString(), at(today, 12), std::nullopt, *rig.controller);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return rig.engine().held != nullptr; }));
    discard = true;
    const QUuid ticket = rig.session.ticket();
    EXPECT_TRUE(rig.session.mayClose());
    // The new ticket shows that the run was abandoned, although the engine is still holding its
    // request.
    EXPECT_NE(rig.session.ticket(), ticket);
    // The late answer must leave neither proposals nor an error message behind.
    rig.engine().held->addResult(QStringLiteral("{}"));
    rig.engine().held->finish();
    ASSERT_TRUE(rig.finished());
    EXPECT_TRUE(rig.session.proposals().empty());
    EXPECT_EQ(rig.session.error(), std::nullopt);
}

TEST(AIEntrySession, AnAssignmentNotifiesOnlyARealChangeExceptForTheRequests)
{
    AIEntrySession session;
    QSignalSpy spy(&session, &AIEntrySession::changed);
    session.setInput(QStringLiteral("a"));
    session.setInput(QStringLiteral("a"));
    session.setProposals({});
    session.setError(std::nullopt);
    // Just the first assignment changes a value. The repeated text, the empty list and the absent
    // error equal what is already there and send nothing.
    EXPECT_EQ(spy.count(), 1);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
