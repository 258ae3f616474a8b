/*
 * Runs report generation end to end against a scripted cloud engine: sources are packed into
 * chunks by token count, each chunk is sent as one request, and the checked answers are joined
 * into the session's text. The fixture wires one engine into a controller, and the tests drive a
 * session through it. By setting the engine to hold its answer, a test can edit, cancel, destroy
 * or close the session while a request is open, then release the answer and wait for the work to
 * end. The state observed is the session's text, revision, error and request records, plus the
 * engine's call count and last cancellation token.
 */
#include "ai/report/AIReportClosePrompt.h"
#include "ai/report/AIReportExport.h"
#include "ai/report/AIReportInputs.h"
#include "ai/report/AIReportSession.h"

#include "ai/support/AIFakes.h"
#include "foundation/core/Json.h"
#include "support/TestBlocks.h"
#include "support/TestSupport.h"
#include "ui/export/FileChooser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

// The ids a report input asks for.
QStringList requiredIDs(const QString& input)
{
    QStringList ids;
    // A missing or non-array member gives an empty array, so the result is then an empty list
    // instead of a failure.
    for (const QJsonValue& v : json::parse(input.toUtf8()).toObject().value(u"requiredSourceIDs"_s).toArray())
        ids << v.toString();
    return ids;
}

// A cloud engine whose counts and answers the test scripts: by default a request counts 1000 per
// source plus 144, so six sources fill the budget exactly, and the answer covers its chunk.
class ScriptedEngine final : public CloudTextAIService {
public:
    // Looks only at the ids, so the prompt's length never matters here. For two sources it gives 2
    // * 1000 + 144 = 2144.
    std::function<int(const QStringList& ids)> count = [](const QStringList& ids) { return int(ids.size()) * 1000 + 144; };
    std::function<QString(const QStringList& ids)> answer = [](const QStringList& ids) {
        QJsonArray list;
        for (const QString& id : ids)
            list.append(id);
        QJsonObject reply;
        reply.insert(u"text"_s, QString(u"Text "_s + ids.join(u' ')));
        reply.insert(u"sourceIDs"_s, list);
        return QString::fromUtf8(json::compact(reply));
    };
    // While set, generate() returns an unfinished future, and the test decides through release()
    // when the answer arrives.
    bool hold = false;
    // Null until the first held request, so waiting for it to be non-null means waiting until a
    // request has reached the engine. release() does not reset it.
    std::shared_ptr<QPromise<QString>> held;
    QStringList held_ids;
    // Counts calls of generate() only; measuring through tokenCount() leaves it alone. It is not
    // reset between generations.
    int generated = 0;
    // The token of the latest request, kept so that a test can see whether the session cancelled
    // it.
    CancellationToken lastCancellation;

    QFuture<void> load(const QUrl&, const CancellationToken&) override { return finishedFuture(); }
    QFuture<QString> generate(const QString&, const QString& input, int maximumTokens, const CancellationToken& c) override
    {
        EXPECT_EQ(maximumTokens, 2048);
        ++generated;
        lastCancellation = c;
        if (hold) {
            held = std::make_shared<QPromise<QString>>();
            held->start();
            // The ids are kept because the answer is only built in release(), when the input is no
            // longer at hand.
            held_ids = requiredIDs(input);
            return held->future();
        }
        return finishedFuture(answer(requiredIDs(input)));
    }
    QFuture<int> tokenCount(const QString&, const QString& input) override { return finishedFuture(count(requiredIDs(input))); }
    QFuture<void> unload() override { return finishedFuture(); }
    void setModel(OpenAITextModel) override {}

    void release()
    {
        // Needs a held request: without one, held is null. The answer is computed now, so a script
        // changed in the meantime applies. Cancellation is not looked at, which lets tests deliver
        // an answer after a cancel.
        held->addResult(answer(held_ids));
        held->finish();
    }
};

const Calendar berlin(QTimeZone(QByteArrayLiteral("Europe/Berlin")));

// `count` sources on one day, titled with a client reference; the first also names a person.
AIContextSnapshot snapshotOf(int count, Date captured = Date{1000})
{
    AIContextSnapshot snapshot;
    snapshot.report.calendar = berlin;
    snapshot.captured = captured;
    for (int i = 1; i <= count; ++i) {
        // The first title spells the client with two spaces while its reference id has one, so the
        // sources share "#kunde a" despite different spellings.
        AISource s{u"s"_s + QString::number(i), u"2026-03-02"_s, u"09:00"_s, u"10:00"_s, u"logged"_s,
                   i == 1 ? u"Review #[Kunde  A] mit @[Mira]"_s : u"Arbeit #[Kunde A]"_s, std::nullopt,
                   i == 1 ? std::vector<QString>{u"#kunde a"_s, u"@mira"_s} : std::vector<QString>{u"#kunde a"_s}};
        snapshot.sources.push_back(s);
        snapshot.sourceEntryIDs.emplace(s.id, test::numberedId(i));
    }
    // "@lena" is known to the snapshot but listed by no source. Tests use it to check that an
    // input leaves it out and that an answer naming it is refused.
    snapshot.references = {{u"#kunde a"_s, u"#[Kunde A]"_s, u"project"_s}, {u"@lena"_s, u"@[Lena]"_s, u"person"_s}};
    return snapshot;
}

// Holds one controller and one session per test. The session is declared after the controller and
// so is destroyed before it.
class AIReportGeneration : public ::testing::Test, public test::ControllerRig {
protected:
    void SetUp() override
    {
        credentials->key = u"sk-test"_s;
        LocalAIController::Parts p = parts(defaults, gate, TextAIProvider::openai);
        // The engine is shared with the controller, so a test can change its script after the
        // controller has been built.
        p.cloudEngine = scripted;
        controller = std::make_unique<LocalAIController>(std::move(p));
        ASSERT_TRUE(test::settled(controller->refresh()));
    }
    // Starts a generation and waits until it has ended.
    void generateAndWait(const AIContextSnapshot& snapshot, const QString& prompt = u"Schreibe einen Wochenbericht."_s)
    {
        session.generate(snapshot, prompt, *controller);
        // A failed ASSERT leaves only this helper, not the calling test, whose later expectations
        // still run.
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    }

    std::shared_ptr<ScriptedEngine> scripted = std::make_shared<ScriptedEngine>();
    std::unique_ptr<LocalAIController> controller;
    AIReportSession session;
};

TEST_F(AIReportGeneration, PacksSourcesIntoChunksUpToTheBudget)
{
    test::ScopedLanguage language(AppLanguage::de);
    generateAndWait(snapshotOf(14));
    ASSERT_EQ(session.error(), std::nullopt);
    // 6 sources count 6144 exactly and still fit; a seventh starts the next chunk.
    EXPECT_EQ(session.text(), u"Text s1 s2 s3 s4 s5 s6\n\nText s7 s8 s9 s10 s11 s12\n\nText s13 s14"_s);
    ASSERT_EQ(session.requests().size(), 3u);
    // The requests are recorded in sending order: 14 sources split into 6, 6 and 2, so the third
    // holds the last two.
    EXPECT_EQ(requiredIDs(session.requests()[2].input), (QStringList{u"s13"_s, u"s14"_s}));
    EXPECT_EQ(session.requests()[0].prompt, u"Schreibe einen Wochenbericht."_s);
    // The record keeps the engine's raw JSON reply, not the text taken from it.
    EXPECT_EQ(session.requests()[0].response, scripted->answer(requiredIDs(session.requests()[0].input)));
    EXPECT_EQ(session.requests()[0].validation, std::nullopt);
    // Three chunks make one revision, because the report is replaced once, after the last answer.
    EXPECT_EQ(session.revision(), 1);
    EXPECT_FALSE(session.busy());
    EXPECT_TRUE(session.progress().isEmpty());
    ASSERT_TRUE(session.context());
    EXPECT_EQ(session.context()->sources.size(), 14u);
    EXPECT_FALSE(controller->busy());

    // The one undo step is the empty report without a context.
    ASSERT_EQ(session.history().size(), 1u);
    session.undo();
    EXPECT_TRUE(session.text().isEmpty());
    EXPECT_FALSE(session.context());
    // Undo counts as a further change: the revision goes up to 2 and does not fall back to 0.
    EXPECT_EQ(session.revision(), 2);
}

TEST_F(AIReportGeneration, TheInputCarriesTheChunkItsReferencesAndTheWholeTotals)
{
    AIContextSnapshot snapshot = snapshotOf(2);
    ReportDay day;
    day.summary.worked = 480;
    day.summary.recorded = 500;
    day.summary.paused = 30;
    day.summary.planned = 60;
    day.summary.parallel = 15;
    // Must not show up in the totals: the comparison below is of the whole object, so an extra
    // member would fail it.
    day.summary.missing = 99;
    // The same day twice, so each total has to be a sum: 2 * 480 = 960 worked, 2 * 500 = 1000
    // recorded.
    snapshot.report.days = {day, day};
    // Only s2 is passed as the chunk, while the totals come from the whole snapshot.
    const QJsonObject input = json::parse(AIReportSession::input({snapshot.sources[1]}, snapshot).toUtf8()).toObject();
    EXPECT_EQ(input.keys(), (QStringList{u"references"_s, u"requiredSourceIDs"_s, u"responseFormat"_s, u"sources"_s,
                                         u"timeTotals"_s}));
    // The snapshot has two references, but s2 lists only "#kunde a", so the other is left out.
    EXPECT_EQ(input.value(u"references"_s).toArray().size(), 1);
    EXPECT_EQ(input.value(u"references"_s).toArray()[0].toObject().value(u"id"_s).toString(), u"#kunde a"_s);
    EXPECT_EQ(input.value(u"sources"_s).toArray()[0].toObject().value(u"id"_s).toString(), u"s2"_s);
    EXPECT_EQ(input.value(u"timeTotals"_s).toObject(),
              (QJsonObject{{u"workedMinutes"_s, 960}, {u"recordedMinutes"_s, 1000}, {u"pausedMinutes"_s, 60},
                           {u"plannedMinutes"_s, 120}, {u"parallelMinutes"_s, 30}}));
    EXPECT_TRUE(input.value(u"responseFormat"_s).toString().startsWith(u"Return one JSON object, no markdown fences"_s));
    EXPECT_EQ(input.value(u"responseFormat"_s).toString().count(u'\n'), 5);
    // Pretty-printed, "/" as it is.
    EXPECT_TRUE(AIReportSession::input({snapshot.sources[1]}, snapshot).contains(u"\n    \"references\""_s));
}

// A generation writes its candidates' inputs from parts serialized once: each is the text input()
// writes for the same run of entries, with and without references to name, notes with quotes,
// slashes, line breaks, tabs and characters of several bytes.
TEST_F(AIReportGeneration, ChunkInputsFromTheirPartsAreTheInputsOfTheirEntries)
{
    AIContextSnapshot snapshot = snapshotOf(4);
    snapshot.sources[1].note = u"Pfad a/b \"zitiert\"\n\tmit 🦫 und \\ für @[Lena]"_s;
    snapshot.sources[1].references.push_back(u"@lena"_s);
    // The run holding only this source has nothing to name, although the snapshot does have
    // references.
    snapshot.sources[2].references.clear();
    ReportDay day;
    day.summary.worked = 480;
    day.summary.paused = 30;
    snapshot.report.days = {day};
    AIContextSnapshot unnamed = snapshot;
    unnamed.references.clear();
    for (const AIContextSnapshot* s : {&snapshot, &unnamed}) {
        SCOPED_TRACE(s->references.size());
        // Built once per snapshot, then asked for every run, so that reuse of the serialized parts
        // is what gets tested.
        const AIReportInputs inputs(*s);
        for (std::size_t first = 0; first < s->sources.size(); ++first) {
            // Runs are half-open, from first up to but excluding last. Four sources give 4 + 3 + 2
            // + 1 = 10 runs per snapshot.
            for (std::size_t last = first + 1; last <= s->sources.size(); ++last) {
                const std::vector<AISource> run(s->sources.begin() + qsizetype(first), s->sources.begin() + qsizetype(last));
                EXPECT_EQ(inputs.of(first, last), AIReportSession::input(run, *s)) << first << ".." << last;
            }
        }
    }
}

TEST_F(AIReportGeneration, ASourceTooLargeAloneFailsBeforeAnythingIsSent)
{
    // 6145 is one above the budget. In the second case s1 and s2 fit together at 10, but s3 fits
    // neither with them nor alone.
    const struct {
        const char* name;
        std::function<int(const QStringList&)> count;
    } cases[] = {
        {"the first source", [](const QStringList& ids) { return ids.contains(u"s1"_s) ? 6145 : 10; }},
        {"a later source", [](const QStringList& ids) { return ids.contains(u"s3"_s) ? 6145 : 10; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted->count = c.count;
        generateAndWait(snapshotOf(4));
        EXPECT_EQ(session.error(), TextAIError::contextTooLong().description());
        EXPECT_TRUE(session.requests().empty());
        // Still 0 in the second case, although s1 and s2 would have made a valid chunk: all chunks
        // are planned before the first is sent.
        EXPECT_EQ(scripted->generated, 0);
        EXPECT_TRUE(session.text().isEmpty());
        EXPECT_EQ(session.revision(), 0);
    }
}

TEST_F(AIReportGeneration, ChecksEveryAnswerAgainstItsChunk)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString coverage = u"Die Antwort deckt die ausgewählten Quellen nicht vollständig ab. Bitte erneut versuchen."_s;
    const QString unknown = u"Die Antwort enthält unbekannte Verweise. Bitte präzisiere den Auftrag."_s;
    const QString format = u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s;
    // The ids are compared as a set, so order and repeats do not matter, but a missing or extra id
    // does. References match regardless of case and of repeated spaces.
    const struct {
        const char* name;
        QString answer;
        std::optional<QString> error;
    } cases[] = {
        {"ids reordered and repeated", uR"({"text":"Bericht","sourceIDs":["s2","s1","s2"]})"_s, std::nullopt},
        {"a reference spelled otherwise", uR"({"text":"Für #[kunde   a] und @[MIRA]","sourceIDs":["s1","s2"]})"_s,
         std::nullopt},
        {"in a fence", u"```json\n{\"text\":\"Bericht\",\"sourceIDs\":[\"s1\",\"s2\"]}\n```"_s, std::nullopt},
        {"an id missing", uR"({"text":"Bericht","sourceIDs":["s1"]})"_s, coverage},
        {"an id of another chunk", uR"({"text":"Bericht","sourceIDs":["s1","s2","s3"]})"_s, coverage},
        {"blank text", uR"({"text":" \n\t","sourceIDs":["s1","s2"]})"_s, coverage},
        // Offered in the input's references, but no title of the chunk mentions it.
        {"a reference no source mentions", uR"({"text":"Mit @[Lena]","sourceIDs":["s1","s2"]})"_s, unknown},
        {"no JSON", u"Hier ist dein Bericht."_s, format},
        {"a member missing", uR"({"text":"Bericht"})"_s, format},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted->answer = [&c](const QStringList&) { return c.answer; };
        // A new session per case, since an accepted report would carry its text and revision into
        // the next one.
        AIReportSession fresh;
        fresh.generate(snapshotOf(2), u"Prompt"_s, *controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([&fresh] { return !fresh.busy(); }));
        EXPECT_EQ(fresh.error(), c.error);
        EXPECT_EQ(fresh.text().isEmpty(), c.error.has_value());
        EXPECT_EQ(fresh.revision(), c.error ? 0 : 1);
        ASSERT_EQ(fresh.requests().size(), 1u);
        // A refused answer is recorded as well, exactly as the engine gave it.
        EXPECT_EQ(fresh.requests()[0].response, c.answer);
    }
}

TEST_F(AIReportGeneration, StartsOnlyWithSourcesAPromptAndNoRunningRequest)
{
    session.manualEdit(u"Von Hand"_s);
    const QUuid generation = session.generation();
    session.generate(snapshotOf(0), u"Prompt"_s, *controller);
    session.generate(snapshotOf(2), u" \n\t"_s, *controller);
    // A refused start leaves the generation id as it was, which is how the test tells it from a
    // started one.
    EXPECT_EQ(session.generation(), generation);
    EXPECT_FALSE(session.busy());

    scripted->hold = true;
    session.generate(snapshotOf(2), u"Prompt"_s, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return scripted->held != nullptr; }));
    EXPECT_TRUE(session.busy());
    const QUuid running = session.generation();
    EXPECT_NE(running, generation);
    // Ignored, not queued: the final text names s1 and s2 only, never s3.
    session.generate(snapshotOf(3), u"Prompt"_s, *controller);
    EXPECT_EQ(session.generation(), running);
    scripted->release();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    // The hand-written text is replaced here because it was there before the generation began;
    // only an edit made during the run blocks the result.
    EXPECT_EQ(session.text(), u"Text s1 s2"_s);
}

TEST_F(AIReportGeneration, AHandEditWhileTheModelWritesIsKept)
{
    test::ScopedLanguage language(AppLanguage::de);
    scripted->hold = true;
    session.generate(snapshotOf(2), u"Prompt"_s, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return scripted->held != nullptr; }));
    session.manualEdit(u"Meine Fassung"_s);
    scripted->release();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_EQ(session.text(), u"Meine Fassung"_s);
    // The one revision is the hand edit; the refused result adds none and leaves no context
    // behind.
    EXPECT_EQ(session.revision(), 1);
    EXPECT_FALSE(session.context());
    EXPECT_EQ(session.error(), u"Der Bericht wurde inzwischen geändert. Bitte sende den Änderungswunsch erneut."_s);
}

TEST_F(AIReportGeneration, ACancelledGenerationChangesNothingAndShowsNothing)
{
    scripted->hold = true;
    // Eight sources count 8144, so they need two chunks, and a single call of generate() proves
    // that the second was not sent.
    session.generate(snapshotOf(8), u"Prompt"_s, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return scripted->held != nullptr; }));
    session.cancel();
    EXPECT_TRUE(scripted->lastCancellation.isCancelled());
    // Cancelling does not end the run at once: the session stays busy until the open request has
    // finished.
    EXPECT_TRUE(session.busy());
    // The engine answers anyway; the next chunk is never sent.
    scripted->release();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_EQ(scripted->generated, 1);
    EXPECT_TRUE(session.text().isEmpty());
    EXPECT_EQ(session.revision(), 0);
    EXPECT_EQ(session.error(), std::nullopt);
    EXPECT_FALSE(controller->busy());

    scripted->hold = false;
    // The same session and controller can generate again after a cancel.
    generateAndWait(snapshotOf(2));
    EXPECT_EQ(session.text(), u"Text s1 s2"_s);
}

TEST_F(AIReportGeneration, ASessionThatGoesAwayStopsItsRequestAndFreesTheEngine)
{
    scripted->hold = true;
    auto doomed = std::make_unique<AIReportSession>();
    doomed->generate(snapshotOf(8), u"Prompt"_s, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return scripted->held != nullptr; }));
    // Destroying the session cancels its request. The answer released afterwards arrives with no
    // session left, so the wait below is on the controller.
    doomed.reset();
    EXPECT_TRUE(scripted->lastCancellation.isCancelled());
    scripted->release();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !controller->busy(); }));
    EXPECT_EQ(scripted->generated, 1);
}

class RecordingPrompt final : public AIReportClosePrompt {
public:
    explicit RecordingPrompt(Answer a) : answer(a) {}
    Answer answer;
    // One entry per question asked, so its length also shows how often the guard asked.
    std::vector<bool> offered;
    Answer ask(bool offerExport) override
    {
        offered.push_back(offerExport);
        return answer;
    }
};

class NoPanel final : public FileChooser {
public:
    std::optional<QString> chooseSaveFile(const QString&, const QString&) override
    {
        // Fails the test as soon as a save dialog is opened, since there is no report to export in
        // the test using it.
        ADD_FAILURE() << "no export was offered";
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QStringList&) override { return std::nullopt; }
};

TEST_F(AIReportGeneration, TheCloseGuardAsksWhileTheFirstReportIsWrittenAndDiscardingStopsIt)
{
    scripted->hold = true;
    session.generate(snapshotOf(2), u"Prompt"_s, *controller);
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return scripted->held != nullptr; }));
    NoPanel panel;
    RecordingPrompt back(AIReportClosePrompt::Answer::back);
    // Going back keeps the session open and lets the request run on, as the uncancelled token
    // shows.
    EXPECT_FALSE(AIReportExport::mayClose(session, back, panel));
    // Nothing to export yet: only "Zurück" and "Verwerfen".
    EXPECT_EQ(back.offered, std::vector<bool>{false});
    EXPECT_FALSE(scripted->lastCancellation.isCancelled());

    RecordingPrompt discard(AIReportClosePrompt::Answer::discard);
    EXPECT_TRUE(AIReportExport::mayClose(session, discard, panel));
    EXPECT_TRUE(scripted->lastCancellation.isCancelled());
    // The scripted engine does not react to the cancel, so the answer has to be released before
    // the session can stop being busy.
    scripted->release();
    ASSERT_TRUE(test::LoopbackHttpServer::waitFor([this] { return !session.busy(); }));
    EXPECT_TRUE(session.text().isEmpty());
    EXPECT_EQ(session.revision(), 0);
    EXPECT_EQ(session.error(), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
