/*
 * Checks when the end of a dictation starts a generation without a further click. A fake dictation
 * is stepped through its phases by hand while the follower watches it, keeps the input as it was
 * at the start as its baseline, and decides once the phase is idle again. A generation needs a
 * followed dictation that inserted text, no failure, no proposals on show, an idle engine and
 * resolved references. The fixture's flags and counter stand in for the surroundings the follower
 * asks and calls.
 */
#include "ai/entry/AIEntryDictationFollower.h"

#include "ai/entry/AIEntrySession.h"
#include "ai/entry/FakeEntryDictation.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;
using Phase = EntryDictation::Phase;

struct Follower : ::testing::Test {
    FakeEntryDictation dictation;
    AIEntrySession session;
    bool engineIdle = true;
    bool resolved = true;
    int generations = 0;
    // Declared after the members it is built from, because members are initialised in declaration
    // order. The lambdas read the flags when they are called, so a test can change them later.
    AIEntryDictationFollower follower{dictation, session,
                                      {[this] { return engineIdle; }, [this] { return resolved; },
                                       [this] { ++generations; }}};

    // A dictation started with the button that inserts `text` and ends.
    void dictate(const QString& text, bool inserts = true)
    {
        follower.toggle();
        dictation.target = EntryDictation::Target::focused;
        dictation.setPhase(Phase::recording);
        dictation.setPhase(Phase::transcribing);
        if (inserts) {
            session.setInput(session.input() + text);
            ++dictation.insertions;
        }
        // The target is gone before the idle phase is announced, so the follower must remember
        // from earlier that this dictation was its own.
        dictation.target.reset();
        dictation.setPhase(Phase::idle);
    }
};

TEST_F(Follower, AnInsertedTranscriptStartsTheGenerationByItself)
{
    dictate(QStringLiteral("Von neun bis zehn Support"));
    EXPECT_EQ(dictation.toggles, QStringList{QStringLiteral("aiEntryInput")});
    EXPECT_EQ(generations, 1);
    EXPECT_EQ(follower.baseline(), std::nullopt);
}

TEST_F(Follower, NothingStartsWhenAConditionFails)
{
    AIEntryProposal shown;
    shown.id = QUuid::createUuid();
    const std::vector<std::pair<const char*, std::function<void(Follower&)>>> cases{
        {"the dictation failed", [](Follower& t) { t.dictation.failure = QStringLiteral("Kein Mikrofon"); }},
        {"proposals are shown", [shown](Follower& t) { t.session.setProposals({shown}); }},
        {"the engine is not ready or busy", [](Follower& t) { t.engineIdle = false; }},
        {"the input holds an unresolved reference", [](Follower& t) { t.resolved = false; }},
    };
    for (const auto& [what, prepare] : cases) {
        SCOPED_TRACE(what);
        // Each case starts from conditions that allow a generation, so that the one thing prepare
        // changes is what holds it back. The input is not reset and grows with each case.
        generations = 0;
        dictation.failure.reset();
        session.setProposals({});
        engineIdle = true;
        resolved = true;
        prepare(*this);
        dictate(QStringLiteral(" und mehr"));
        EXPECT_EQ(generations, 0);
    }
}

TEST_F(Follower, ADictationWithoutInsertionStartsNothingEvenWhenTheUserTyped)
{
    follower.toggle();
    dictation.setPhase(Phase::recording);
    // The input now differs from the baseline, but the insertion counter has not moved, and that
    // is what decides.
    session.setInput(QStringLiteral("getippt"));
    dictation.setPhase(Phase::idle);
    EXPECT_EQ(generations, 0);
}

TEST_F(Follower, ADictationStartedByTheShortcutIsFollowedOnlyInTheEntryInput)
{
    // Into another field: not followed.
    dictation.keyTarget = QStringLiteral("titleField");
    // No toggle comes first: the follower has to notice the start from the phase and judge by
    // keyTarget whether it concerns the entry input.
    dictation.setPhase(Phase::startingRecording);
    EXPECT_EQ(follower.baseline(), std::nullopt);
    ++dictation.insertions;
    dictation.setPhase(Phase::idle);
    EXPECT_EQ(generations, 0);

    session.setInput(QStringLiteral("Vorher. "));
    dictation.keyTarget = QStringLiteral("aiEntryInput");
    dictation.setPhase(Phase::startingRecording);
    EXPECT_EQ(follower.baseline(), QStringLiteral("Vorher. "));
    dictation.setPhase(Phase::recording);
    session.setInput(QStringLiteral("Vorher. Dann Mails"));
    ++dictation.insertions;
    dictation.setPhase(Phase::idle);
    EXPECT_EQ(generations, 1);
}

TEST_F(Follower, WithLocalDictationOffTheButtonOnlyToggles)
{
    dictation.localEnabled = false;
    // The click still reaches the dictation, but no baseline is taken, so nothing is followed.
    follower.toggle();
    EXPECT_EQ(dictation.toggles.size(), 1);
    EXPECT_EQ(follower.baseline(), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
