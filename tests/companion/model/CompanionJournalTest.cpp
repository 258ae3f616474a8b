/*
 * Checks which journals count as valid, how recovery closes sessions that were still active, and
 * what the JSON form accepts. The helpers build sessions that differ in the number n, which picks
 * the session id, so a test can break one rule and leave the others intact. Decoding and validity
 * are separate steps: fromJson throws on malformed data, while a limit such as the version is left
 * to isValid.
 */
#include "companion/model/CompanionJournal.h"

#include "CompanionTestSupport.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::berlinTime;
using test::interval;

CompanionSession finished(int n)
{
    return test::reviewSession({interval(1, berlinTime(2025, 3, 3, 9, 0), berlinTime(2025, 3, 3, 10, 0))}, n);
}

// The second interval stays open from 10:00 and is a pause only in the paused phase, so phase and
// interval kind agree. The checkpoint at 10:20 lies after that start, as a valid active session
// needs.
CompanionSession active(int n, CompanionPhase phase)
{
    CompanionSession s = test::reviewSession(
        {interval(1, berlinTime(2025, 3, 3, 9, 0), berlinTime(2025, 3, 3, 10, 0)),
         interval(2, berlinTime(2025, 3, 3, 10, 0), std::nullopt, phase == CompanionPhase::paused)},
        n);
    s.phase = phase;
    s.checkpoint = berlinTime(2025, 3, 3, 10, 20);
    return s;
}

CompanionJournal journal(std::vector<CompanionSession> sessions, std::int64_t version = 1)
{
    return {version, std::move(sessions)};
}

TEST(CompanionJournal, ValidityLimitsVersionCountIdsAndActiveSessions)
{
    // Session 500 is the only running one, so this journal sits at both limits at once: 1000
    // sessions and one active.
    std::vector<CompanionSession> thousand;
    for (int n = 0; n < 1000; ++n)
        thousand.push_back(n == 500 ? active(n, CompanionPhase::running) : finished(n));
    // Number 1000 gives an id not used before, so only the count breaks a rule.
    std::vector<CompanionSession> tooMany = thousand;
    tooMany.push_back(finished(1000));
    CompanionSession broken = finished(3);
    broken.timeZoneIdentifier = QStringLiteral("Nowhere/Else");

    struct Case {
        const char* name;
        CompanionJournal journal;
        bool valid;
    };
    // Running and paused sessions share a single place, which is why one of each is already
    // refused. One invalid session makes the whole journal invalid.
    const Case cases[] = {
        {"empty", journal({}), true},
        {"version 2", journal({}, 2), false},
        {"version 0", journal({finished(1)}, 0), false},
        {"1000 sessions, one running", journal(thousand), true},
        {"1001 sessions", journal(tooMany), false},
        {"two sessions with one id", journal({finished(1), finished(1)}), false},
        {"one running and one paused",
         journal({active(1, CompanionPhase::running), active(2, CompanionPhase::paused)}), false},
        {"one paused among finished ones", journal({finished(1), active(2, CompanionPhase::paused), finished(3)}), true},
        {"an invalid session", journal({finished(1), broken}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.journal.isValid(), c.valid) << c.name;
}

TEST(CompanionJournal, RecoveredClosesActiveSessionsAtTheirCheckpointOnly)
{
    CompanionSession ready;
    ready.id = test::companionId(9);
    ready.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    const CompanionJournal original = journal({ready, active(2, CompanionPhase::paused), finished(3)});
    const CompanionJournal copy = original;

    // The comparison with the earlier copy fails if recovery alters its source. Only the paused
    // session changes: its open pause ends at its own 10:20 checkpoint and stays a pause.
    const CompanionJournal recovered = original.recovered();
    EXPECT_EQ(original, copy);
    ASSERT_EQ(recovered.sessions.size(), 3u);
    EXPECT_EQ(recovered.sessions[0], ready);
    EXPECT_EQ(recovered.sessions[2], finished(3));
    const CompanionSession& paused = recovered.sessions[1];
    EXPECT_EQ(paused.phase, CompanionPhase::review);
    EXPECT_TRUE(paused.recoveryRequired);
    EXPECT_EQ(paused.intervals.back().end, berlinTime(2025, 3, 3, 10, 20));
    EXPECT_TRUE(paused.intervals.back().isPause);
    EXPECT_EQ(recovered.version, 1);
    EXPECT_TRUE(recovered.isValid());
}

TEST(CompanionJournal, JsonNeedsBothKeysAndFailsOnAnyBrokenSession)
{
    const CompanionJournal j = journal({finished(1), active(2, CompanionPhase::running)});
    EXPECT_EQ(CompanionJournal::fromJson(json::parse(json::compact(j.toJson()))), j);
    EXPECT_EQ(j.toJson().value(QStringLiteral("version")).toInteger(), 1);

    // Decoding takes what it finds; the limits are the loaders' check.
    const CompanionJournal v2 = CompanionJournal::fromJson(json::parse(R"({"version": 2, "sessions": [], "x": 1})"));
    EXPECT_EQ(v2.version, 2);

    // These cover a missing key, a version that is a string or a fraction, sessions that are not a
    // list, a session with nothing but an id, and a top level that is not an object.
    const char* broken[] = {
        R"({"sessions": []})",
        R"({"version": 1})",
        R"({"version": "1", "sessions": []})",
        R"({"version": 1.5, "sessions": []})",
        R"({"version": 1, "sessions": {}})",
        R"({"version": 1, "sessions": [{"id": "6F1C2A9E-3B0D-4E57-9A63-0C1D2E3F4A5B"}]})",
        R"([1])",
    };
    for (const char* text : broken)
        EXPECT_THROW(CompanionJournal::fromJson(json::parse(QByteArray(text))), json::JsonFormatError) << text;
}

} // namespace
} // namespace kavel
