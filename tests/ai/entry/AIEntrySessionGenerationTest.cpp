/*
 * Tests a generation from the input text to proposals, using fake engines that answer from a
 * script or hold the request until the test finishes it. An answer is validated first: a rejected
 * one is sent back once with its feedback, and an accepted one replaces the proposals, the
 * baseline and the source input together. A run that fails or is cancelled leaves those three
 * alone. The session's ticket tells whether a run is still the current one, and its request
 * records show what was sent, answered and objected to. The last tests cover times taken from
 * blocks of the log and from quoted durations.
 */
#include "ai/entry/AIEntrySession.h"

#include "ai/entry/AIEntryTestSupport.h"
#include "ai/model/AIValidationError.h"
#include "text-ai/TextAIError.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The reference token matters here: an answer passes only if it carries #[Website] over into a
// title or note.
const QString account = QStringLiteral("Von 9:45 bis 11:00 Support für #[Website]");
const QString goodAnswer = entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support für #[Website]"),
                                         QStringLiteral(""), QStringLiteral("9:45"), QStringLiteral("11:00"), QString()}});

int requestsSent(const FakeEngine& engine)
{
    // The fake engine logs its calls as text, and filter keeps the entries containing "generate ".
    // Loads are logged under another word and so don't count.
    return int(engine.calls.filter(QStringLiteral("generate ")).size());
}

AIEntryProposal earlierProposal()
{
    AIEntryProposal p;
    // A fixed id makes two calls compare equal, so a test can call this again to get the expected
    // value.
    p.id = numberedId(90);
    p.date = QStringLiteral("2026-03-04");
    p.title = QStringLiteral("Früherer Vorschlag");
    p.start = QStringLiteral("14:00");
    p.end = QStringLiteral("15:00");
    return p;
}

TEST(AIEntryGeneration, AnAcceptedAnswerBecomesProposalsWithTheLogAsItWas)
{
    EntryRig rig;
    rig.engine().script = {goodAnswer};
    rig.generate(account);
    // The session is busy as soon as generate returns, before the engine has answered.
    EXPECT_TRUE(rig.session.busy());
    ASSERT_TRUE(rig.finished());

    EXPECT_EQ(rig.session.error(), std::nullopt);
    ASSERT_EQ(rig.session.proposals().size(), 1u);
    const AIEntryProposal& p = rig.session.proposals()[0];
    // The answer said "9:45"; proposals carry the hour with two digits.
    EXPECT_EQ(p.start, QStringLiteral("09:45"));
    EXPECT_EQ(p.end, QStringLiteral("11:00"));
    EXPECT_EQ(p.title, QStringLiteral("Support für #[Website]"));
    // The baseline is the log as it was when the run was made, here still equal to the store's.
    EXPECT_EQ(rig.session.baseline(), rig.store->allDays());
    EXPECT_EQ(rig.session.sourceInput(), account);
    EXPECT_EQ(rig.session.selectedDateID(), QStringLiteral("2026-03-04"));
    ASSERT_EQ(rig.session.requests().size(), 1u);
    EXPECT_EQ(rig.session.requests()[0].response, goodAnswer);
    EXPECT_EQ(rig.session.requests()[0].validation, std::nullopt);
    // The prompt is the user's instruction, a blank line and then the fixed output rules.
    EXPECT_TRUE(rig.session.requests()[0].prompt.startsWith(QStringLiteral("Buche genau.\n\nReturn ONE-line JSON")));
    // Nothing reaches the log before the user applies.
    EXPECT_EQ(rig.store->allDays().at(dayKey(today)).size(), 1u);

    const QJsonObject input = rig.sent(0);
    EXPECT_EQ(input.value(u"text").toString(), account);
    EXPECT_EQ(input.value(u"selectedDate").toString(), QStringLiteral("2026-03-04"));
    EXPECT_EQ(input.value(u"timeZone").toString(), QStringLiteral("Europe/Berlin"));
    // The dates are worked out around the rig's day, 4 March, so the model needn't calculate what
    // "yesterday" or "tomorrow" means.
    EXPECT_EQ(input.value(u"relativeDates").toObject(),
              (QJsonObject{{QStringLiteral("yesterday"), QStringLiteral("2026-03-03")},
                           {QStringLiteral("today"), QStringLiteral("2026-03-04")},
                           {QStringLiteral("tomorrow"), QStringLiteral("2026-03-05")}}));
    EXPECT_EQ(input.value(u"requiredReferences").toArray(), QJsonArray{QStringLiteral("#[Website]")});
    // These two keys belong to a retry. A first request must leave them out altogether, not send
    // them empty.
    EXPECT_FALSE(input.contains(u"validationFeedback"));
    EXPECT_FALSE(input.contains(u"previousResponse"));
    // Compact, keys sorted.
    EXPECT_TRUE(rig.session.requests()[0].input.startsWith(QStringLiteral("{\"availableTimeAnchors\":[],\"clockPhrases\":[{")));
}

TEST(AIEntryGeneration, AFirstAnswerThatDropsAReferenceIsAskedAgainWithItsFeedback)
{
    EntryRig rig;
    // Times and date are right and just the token is missing from the title, so the reference
    // check alone can reject this row.
    const QString dropped = entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Support"), QStringLiteral(""),
                                          QStringLiteral("9:45"), QStringLiteral("11:00"), QString()}});
    rig.engine().script = {dropped, goodAnswer};
    rig.generate(account);
    ASSERT_TRUE(rig.finished());

    EXPECT_EQ(rig.session.error(), std::nullopt);
    ASSERT_EQ(rig.session.requests().size(), 2u);
    const QString feedback =
        QStringLiteral("Preserve these exact reference tokens in their corresponding activity title or note: #[Website]");
    // The objection is kept with the request whose answer caused it, while the accepted second
    // request has none.
    EXPECT_EQ(rig.session.requests()[0].validation, feedback);
    EXPECT_EQ(rig.session.requests()[1].validation, std::nullopt);
    EXPECT_EQ(rig.sent(1).value(u"validationFeedback").toString(), feedback);
    EXPECT_EQ(rig.sent(1).value(u"previousResponse").toString(), dropped);
    // The retry changes the input and not the prompt: feedback and previous answer travel as JSON
    // keys.
    EXPECT_EQ(rig.session.requests()[1].prompt, rig.session.requests()[0].prompt);
    ASSERT_EQ(rig.session.proposals().size(), 1u);
    EXPECT_EQ(rig.session.proposals()[0].title, QStringLiteral("Support für #[Website]"));
    // Both requests ran on one load of the engine.
    EXPECT_EQ(rig.engine().calls.filter(QStringLiteral("load ")).size(), 1);
}

// Every way a run can fail: the proposals, the baseline and the input stay as they were, and
// no run makes more than two requests.
TEST(AIEntryGeneration, AFailedRunKeepsWhatWasThereAndShowsItsReason)
{
    // The expected texts below are the German ones, so the language must be set before any message
    // is produced.
    AppLocalization::shared().setLanguage(AppLanguage::de);
    // The JSON breaks off inside the first row, so it fails at parsing, before a rule about times
    // or references is reached.
    const QString malformed = QStringLiteral("{\"entries\": [[\"2026-03-04\"");
    const QString finalText = QStringLiteral(
        "Die KI konnte keine zuverlässigen Buchungsvorschläge erzeugen. Es wurde nichts gespeichert. Versuche es "
        "erneut oder bearbeite die Eingabe. Details stehen bei den verwendeten Prompts.");
    const QString busyText = QStringLiteral("Eine KI-Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab.");
    struct Case {
        const char* what;
        // Selects the rig's provider and, further down, which fake engine receives the script.
        std::optional<TextAIProvider> provider;
        std::function<void(EntryRig&)> prepare;
        std::vector<FakeEngine::Answer> script;
        // A null string means that the expected text is the controller's hardwareRequirement(),
        // which can be asked for only once the rig exists.
        QString error;
        int requests;
        // Whether the records keep a response and a validation.
        std::vector<std::pair<bool, bool>> records;
    };
    // The first four cases are stopped before a request goes out, so they expect 0 requests and no
    // records. An engine failure leaves a record with neither response nor validation and is not
    // retried, whereas a malformed answer leaves both and is asked again. The last script holds a
    // good third answer on purpose: a run that wrongly made a third request would succeed and the
    // case would fail.
    const std::vector<Case> cases{
        {"another on-device inference holds the gate", TextAIProvider::local,
         [](EntryRig& rig) { ASSERT_TRUE(rig.ai.gate.acquire(QUuid::createUuid())); }, {}, busyText, 0, {}},
        {"the Mac is too small for the on-device model", TextAIProvider::local,
         [](EntryRig& rig) {
             // The rig's controller is replaced as a whole, because the hardware is given when a
             // controller is made.
             rig.controller = rig.ai.make(TextAIProvider::local, smallHardware);
         },
          {}, QString(), 0, {}},
        {"no key is stored", TextAIProvider::openai, [](EntryRig& rig) { rig.ai.credentials->key.clear(); }, {},
         OpenAIServiceError::missingKey().description(), 0, {}},
        {"the key is known to be rejected", TextAIProvider::openai,
         [](EntryRig& rig) {
             rig.ai.validator.outcome = OpenAIServiceError::http(401);
             // The check must have settled before the run, so that the controller already knows
             // the key is rejected and sends nothing.
             settled(rig.controller->verifyStoredAPIKey());
         },
         {}, OpenAIServiceError::http(401).description(), 0, {}},
        {"the engine fails on the first request", TextAIProvider::openai, {},
         {TextAIError::message(QStringLiteral("Network down"))}, QStringLiteral("Network down"), 1, {{false, false}}},
        {"the engine fails on the retry", TextAIProvider::openai, {}, {malformed, TextAIError::outputLimit()},
         TextAIError::outputLimit().description(), 2, {{true, true}, {false, false}}},
        {"two malformed answers", TextAIProvider::openai, {}, {malformed, malformed, goodAnswer}, finalText, 2,
         {{true, true}, {true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryRig rig(c.provider);
        // Cases without preparation hold an empty std::function, and calling that would throw.
        if (c.prepare)
            c.prepare(rig);
        // The on-device provider answers through its own fake engine; script and request count
        // must refer to the one this case uses.
        FakeEngine& engine = c.provider == TextAIProvider::local ? *rig.ai.engine : rig.engine();
        engine.script = c.script;
        // Something has to be on show beforehand, or the checks that a failure keeps it would
        // prove nothing.
        rig.session.setProposals({earlierProposal()});
        const WorklogDays baseline = rig.session.baseline();
        rig.generate(account);
        ASSERT_TRUE(rig.finished());

        // An empty text stands for the controller's own hardware requirement.
        ASSERT_TRUE(rig.session.error());
        EXPECT_EQ(rig.session.error(),
                  c.error.isNull() ? rig.controller->hardwareRequirement() : std::optional<QString>(c.error));
        EXPECT_EQ(requestsSent(engine), c.requests);
        ASSERT_EQ(rig.session.requests().size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(rig.session.requests()[i].response.has_value(), c.records[i].first) << i;
            EXPECT_EQ(rig.session.requests()[i].validation.has_value(), c.records[i].second) << i;
        }
        EXPECT_EQ(rig.session.proposals(), std::vector<AIEntryProposal>{earlierProposal()});
        EXPECT_EQ(rig.session.baseline(), baseline);
        EXPECT_EQ(rig.session.input(), account);
        // sourceInput belongs to the last accepted run, and this rig has had none, although the
        // input itself is kept.
        EXPECT_EQ(rig.session.sourceInput(), QString());
        EXPECT_FALSE(rig.controller->busy());
    }
}

TEST(AIEntryGeneration, ChangingTheInputOrTheProposalsDuringTheRunFailsEvenAGoodAnswer)
{
    const std::vector<std::pair<const char*, std::function<void(AIEntrySession&)>>> edits{
        {"the input", [](AIEntrySession& s) { s.setInput(s.input() + u'.'); }},
        {"the proposals", [](AIEntrySession& s) { s.setProposals({}); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        EntryRig rig;
        // Holding the request keeps the run open, which gives the test a moment in which to edit.
        rig.engine().hold = true;
        rig.session.setProposals({earlierProposal()});
        rig.generate(account);
        // The edit has to come after the request has reached the engine; made earlier, it would
        // not happen during the run.
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return rig.engine().held != nullptr; }));
        edit(rig.session);
        // Taken after the edit: for the second case the expected state is the emptied list, not
        // the earlier proposal.
        const std::vector<AIEntryProposal> before = rig.session.proposals();
        // The answer itself is valid, so the error below can come only from the edit.
        rig.engine().held->addResult(goodAnswer);
        rig.engine().held->finish();
        ASSERT_TRUE(rig.finished());
        EXPECT_EQ(rig.session.error(), QStringLiteral("Die Eingabe wurde inzwischen geändert. Bitte erneut erzeugen."));
        EXPECT_EQ(rig.session.proposals(), before);
        EXPECT_EQ(rig.session.sourceInput(), QString());
    }
}

TEST(AIEntryGeneration, CancellingWhileTheRequestRunsShowsNothingAndKeepsTheProposals)
{
    EntryRig rig;
    rig.engine().hold = true;
    rig.session.setProposals({earlierProposal()});
    rig.session.setError(QStringLiteral("alt"));
    rig.generate(account);
    // Starting a run clears the old message at once, without waiting for the result.
    EXPECT_EQ(rig.session.error(), std::nullopt);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return rig.engine().held != nullptr; }));
    const QUuid ticket = rig.session.ticket();
    rig.session.cancel();
    // Cancelling changes the ticket, so the answer that arrives later no longer belongs to the
    // current run and is dropped.
    EXPECT_NE(rig.session.ticket(), ticket);
    // The run goes on until the engine answers; a new one cannot start meanwhile.
    EXPECT_TRUE(rig.session.busy());
    // The session is still busy, so this call has no effect; the count of one request below
    // confirms it.
    rig.generate(QStringLiteral("Um 14 Uhr Mails"));
    rig.engine().held->addResult(goodAnswer);
    rig.engine().held->finish();
    ASSERT_TRUE(rig.finished());

    EXPECT_EQ(rig.session.error(), std::nullopt);
    EXPECT_EQ(rig.session.proposals(), std::vector<AIEntryProposal>{earlierProposal()});
    // The cancelled run was never accepted, so the baseline is still the empty one of a new
    // session.
    EXPECT_EQ(rig.session.baseline(), WorklogDays{});
    EXPECT_EQ(requestsSent(rig.engine()), 1);
    ASSERT_EQ(rig.session.requests().size(), 1u);

    // A later run starts afresh.
    rig.engine().hold = false;
    // The good answer delivered above was dropped, so this run needs one of its own from the
    // script.
    rig.engine().script = {goodAnswer};
    rig.session.setProposals({});
    rig.generate(account);
    ASSERT_TRUE(rig.finished());
    EXPECT_EQ(rig.session.proposals().size(), 1u);
}

TEST(AIEntryGeneration, ABlankInputOrARunningGenerationStartsNothing)
{
    EntryRig rig;
    rig.session.setError(QStringLiteral("alt"));
    rig.generate(QStringLiteral(" \n\t "));
    EXPECT_FALSE(rig.session.busy());
    // A blank input returns before the old message is cleared, unlike a run that really starts.
    EXPECT_EQ(rig.session.error(), QStringLiteral("alt"));

    rig.engine().hold = true;
    rig.generate(account);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return rig.engine().held != nullptr; }));
    const QUuid ticket = rig.session.ticket();
    // Prompt and day differ from the running generation, yet the call is ignored: the ticket stays
    // and one request is sent in total.
    rig.session.generate(*rig.store, QStringLiteral("anders"), at(today, 12), dayKey(today.addDays(-1)), *rig.controller);
    EXPECT_EQ(rig.session.ticket(), ticket);
    rig.engine().held->addResult(goodAnswer);
    rig.engine().held->finish();
    ASSERT_TRUE(rig.finished());
    EXPECT_EQ(requestsSent(rig.engine()), 1);
}

TEST(AIEntryGeneration, AnEventBoundaryIsFilledFromTheBlockItNames)
{
    EntryRig rig;
    const QString text = QStringLiteral("Nach dem Daily bis 11:00 Mails beantwortet");
    // The time columns quote the account's own words. The session reads 11:00 out of "bis 11:00"
    // and has to look up "nach dem Daily" in the log.
    rig.engine().script = {entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Mails beantwortet"), QStringLiteral(""),
                                         QStringLiteral("nach dem Daily"), QStringLiteral("bis 11:00"), QString()}})};
    rig.generate(text);
    ASSERT_TRUE(rig.finished());
    ASSERT_EQ(rig.session.error(), std::nullopt) << rig.session.requests().back().validation.value_or(QString()).toStdString();
    ASSERT_EQ(rig.session.proposals().size(), 1u);
    const AIEntryProposal& p = rig.session.proposals()[0];
    // The Daily ends at 09:30, and "nach" takes the end of the block it names.
    EXPECT_EQ(p.start, QStringLiteral("09:30"));
    EXPECT_EQ(p.end, QStringLiteral("11:00"));
    ASSERT_TRUE(p.startReference);
    // The proposal remembers which block it was tied to, not just the resulting time.
    EXPECT_EQ(p.startReference->chosenID, rig.daily.id);
    // The day's Daily was offered to the model as an anchor.
    EXPECT_EQ(rig.sent(0).value(u"availableTimeAnchors").toArray().size(), 1);
}

TEST(AIEntryGeneration, ASideTakenFromAnEventGivesTheOtherByTheQuotedDuration)
{
    // Each row quotes one event and a duration, and the side left null is computed. After the
    // Daily, 09:30 plus 30 minutes gives 10:00 and plus 45 gives 10:15. Before it, 09:00 minus 20
    // minutes gives 08:40.
    const struct {
        const char* text;
        const char* startPhrase;
        const char* endPhrase;
        const char* duration;
        std::pair<QString, QString> times;
        const char* computed;
    } cases[] = {
        {"Nach dem Daily 30 Minuten Mails beantwortet", "nach dem Daily", nullptr, "30 Minuten",
         {QStringLiteral("09:30"), QStringLiteral("10:00")}, "end"},
        {"After the Daily, release plan for 45 min", "after the Daily", nullptr, "45 min",
         {QStringLiteral("09:30"), QStringLiteral("10:15")}, "end"},
        {"Mails 20 minutes avant le Daily", nullptr, "avant le Daily", "20 minutes",
         {QStringLiteral("08:40"), QStringLiteral("09:00")}, "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EntryRig rig;
        // A null phrase must become a null QString, which stands for a column without a value.
        const auto column = [](const char* phrase) { return phrase ? QString::fromUtf8(phrase) : QString(); };
        rig.engine().script = {entryAnswer({{QStringLiteral("2026-03-04"), QStringLiteral("Mails"), QStringLiteral(""),
                                             column(c.startPhrase), column(c.endPhrase), column(c.duration)}})};
        rig.generate(QString::fromUtf8(c.text));
        ASSERT_TRUE(rig.finished());
        ASSERT_EQ(rig.session.error(), std::nullopt) << rig.session.requests().back().validation.value_or(QString()).toStdString();
        ASSERT_EQ(rig.session.proposals().size(), 1u);
        const AIEntryProposal& p = rig.session.proposals()[0];
        EXPECT_EQ(std::pair(p.start, p.end), c.times);
        // durationBoundary names the side that was computed from the duration, not the one taken
        // from the event.
        EXPECT_EQ(p.durationBoundary, QString::fromUtf8(c.computed));

        // Moved to a day without the Daily, both sides are open again.
        rig.session.changeDate(p.id, QStringLiteral("2026-03-05"));
        const AIEntryProposal& moved = rig.session.proposals()[0];
        // The computed side depended on the event's time, so it is cleared along with the side
        // that lost its event.
        EXPECT_EQ(std::pair(moved.start, moved.end), std::pair(QString(), QString()));
        EXPECT_EQ(moved.durationBoundary, std::nullopt);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
