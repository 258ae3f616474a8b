// Packing with the on-device engine's real token count, on a one-layer model the test writes.
#include "ai/report/AIReportSession.h"

#include "ai/engine/FutureResults.h"
#include "ai/engine/StoreModelFiles.h"
#include "ai/support/AIFakes.h"
#include "foundation/core/Json.h"
#include "support/TestSupport.h"
#include "text-ai/TextEngine.h"
#include "text-ai/TextModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;

AIContextSnapshot oneSource(int words)
{
    AIContextSnapshot snapshot;
    QStringList title;
    for (int i = 0; i < words; ++i)
        title << u"Hello"_s;
    snapshot.sources.push_back({u"s1"_s, u"2026-03-02"_s, u"09:00"_s, u"10:00"_s, u"logged"_s, title.join(u' '),
                                std::nullopt, {}});
    return snapshot;
}

TEST(AIReportOnDevice, MeasuresEachRequestWithTheModelsTokenizer)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString model = test::writeTextModel(u"greeting"_s, {{{"ĠHello", 2.0f}, {"Ġworld", 1.8f}, {"<|im_end|>", 1.0f}}});
    ASSERT_FALSE(model.isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    test::ControllerRig rig;
    rig.model = test::installTextModel(root.path(), model);
    LocalAIController::Parts parts = rig.parts(rig.defaults, rig.gate, TextAIProvider::local);
    auto engine = std::make_shared<TextEngine>(0.0f, 0.8f, 20, 1.5f, u"greeting.gguf"_s, 1);
    parts.engine = engine;
    parts.requiresModel = true;
    parts.models = std::make_shared<StoreModelFiles>(ModelStore(root.path()));
    LocalAIController controller(std::move(parts));
    ASSERT_TRUE(test::settled(controller.refresh()));
    ASSERT_TRUE(controller.ready());

    // The model's own count of each request decides, not its length in bytes.
    for (const int words : {20, 7000}) {
        SCOPED_TRACE(words);
        const AIContextSnapshot snapshot = oneSource(words);
        const QFuture<int> counted = controller.withEngine<int>([&snapshot](LocalTextAIService& e, const CancellationToken&) {
            return e.tokenCount(u"Bericht"_s, AIReportSession::input(snapshot.sources, snapshot));
        });
        ASSERT_EQ(test::failed(counted), nullptr);
        const bool fits = counted.result() <= AIReportSession::contextBudget;
        EXPECT_EQ(fits, words == 20) << counted.result();

        AIReportSession session;
        session.generate(snapshot, u"Bericht"_s, controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([&session] { return !session.busy(); }));
        if (fits) {
            // The greeting model writes no JSON: the one chunk went out and its answer is refused.
            EXPECT_EQ(session.requests().size(), 1u);
            EXPECT_EQ(session.error(),
                      u"Die Antwort hatte ein ungültiges Format. Es wurde nichts geändert. Bitte erneut versuchen."_s);
        } else {
            EXPECT_TRUE(session.requests().empty());
            EXPECT_EQ(session.error(), TextAIError::contextTooLong().description());
        }
        EXPECT_FALSE(controller.busy());
    }
}

QStringList requiredIDs(const QString& input)
{
    QStringList ids;
    for (const QJsonValue& v : json::parse(input.toUtf8()).toObject().value(u"requiredSourceIDs"_s).toArray())
        ids << v.toString();
    return ids;
}

// The real engine measures; every chunk is answered with its own ids, so that all chunks go out.
class AnsweringEngine final : public LocalTextAIService {
public:
    explicit AnsweringEngine(std::shared_ptr<TextEngine> engine) : m_engine(std::move(engine)) {}

    QFuture<void> load(const QUrl& folder, const CancellationToken& c) override { return m_engine->load(folder, c); }
    QFuture<QString> generate(const QString&, const QString& input, int, const CancellationToken&) override
    {
        QJsonArray ids;
        for (const QString& id : requiredIDs(input))
            ids.append(id);
        return finishedFuture(QString::fromUtf8(json::compact(QJsonObject{{u"text"_s, u"Bericht"_s}, {u"sourceIDs"_s, ids}})));
    }
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override
    {
        return m_engine->tokenCount(prompt, input);
    }
    QFuture<bool> fitsWithin(const QString& prompt, const QString& input, int budget) override
    {
        return m_engine->fitsWithin(prompt, input, budget);
    }
    QFuture<void> unload() override { return m_engine->unload(); }

private:
    std::shared_ptr<TextEngine> m_engine;
};

// 24 entries of a month with notes of different lengths, naming two clients and a person.
AIContextSnapshot month()
{
    AIContextSnapshot snapshot;
    const QString sentence = u"Schnittstelle für den Export geprüft, Fehler in der Zeitzonenumrechnung behoben und "
                             u"die Übergabe an #[Kunde A] mit @[Mira] abgestimmt. "_s;
    for (int i = 1; i <= 24; ++i) {
        const bool clientA = i % 3 != 0;
        snapshot.sources.push_back(
            {u"s"_s + QString::number(i), u"2026-03-"_s + QString::number(i + 1).rightJustified(2, u'0'), u"09:00"_s, u"11:30"_s,
             i % 4 == 0 ? u"planned"_s : u"logged"_s,
             clientA ? u"Umsetzung #[Kunde A]"_s : u"Review für #[Kunde B]"_s, sentence.repeated(8 + (i * 7) % 17),
             clientA ? std::vector<QString>{u"#kunde a"_s, u"@mira"_s} : std::vector<QString>{u"#kunde b"_s, u"@mira"_s}});
    }
    snapshot.references = {{u"#kunde a"_s, u"#[Kunde A]"_s, u"project"_s},
                           {u"#kunde b"_s, u"#[Kunde B]"_s, u"project"_s},
                           {u"@mira"_s, u"@[Mira]"_s, u"person"_s}};
    return snapshot;
}

// The chunks' ids as counting every candidate in full decides them.
std::vector<QStringList> chunksByFullCount(TextEngine& engine, const QString& prompt, const AIContextSnapshot& snapshot)
{
    std::vector<QStringList> chunks;
    std::vector<AISource> current;
    for (const AISource& source : snapshot.sources) {
        std::vector<AISource> candidate = current;
        candidate.push_back(source);
        if (engine.tokenCount(prompt, AIReportSession::input(candidate, snapshot)).result() <= AIReportSession::contextBudget) {
            current = std::move(candidate);
            continue;
        }
        QStringList ids;
        for (const AISource& s : current)
            ids << s.id;
        chunks.push_back(ids);
        current = {source};
    }
    QStringList ids;
    for (const AISource& s : current)
        ids << s.id;
    chunks.push_back(ids);
    return chunks;
}

// The chunks are cut where the full count of each candidate cuts them, also where a candidate
// counts exactly the budget or one more: the system prompt is lengthened (" a" is one token of its
// own) until the first two entries count 6144, then 6145.
TEST(AIReportOnDevice, CutsTheChunksWhereTheFullCountDoes)
{
    test::ScopedLanguage language(AppLanguage::de);
    const QString model = test::writeTextModel(u"greeting"_s, {{{"ĠHello", 2.0f}, {"Ġworld", 1.8f}, {"<|im_end|>", 1.0f}}});
    ASSERT_FALSE(model.isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    test::ControllerRig rig;
    rig.model = test::installTextModel(root.path(), model);
    LocalAIController::Parts parts = rig.parts(rig.defaults, rig.gate, TextAIProvider::local);
    auto engine = std::make_shared<TextEngine>(0.0f, 0.8f, 20, 1.5f, u"greeting.gguf"_s, 1);
    parts.engine = std::make_shared<AnsweringEngine>(engine);
    parts.requiresModel = true;
    auto files = std::make_shared<StoreModelFiles>(ModelStore(root.path()));
    parts.models = files;
    LocalAIController controller(std::move(parts));
    ASSERT_TRUE(test::settled(controller.refresh()));
    ASSERT_TRUE(controller.ready());
    // The full counts are asked of the engine itself, which each generation unloads when done.
    const auto load = [&] { return test::failed(engine->load(files->directory(rig.model), {})) == nullptr; };

    const AIContextSnapshot snapshot = month();
    ASSERT_TRUE(load());
    const QString prompt = u"Schreibe einen Wochenbericht."_s;
    const int firstTwo =
        engine->tokenCount(prompt, AIReportSession::input({snapshot.sources[0], snapshot.sources[1]}, snapshot)).result();
    ASSERT_LT(firstTwo, AIReportSession::contextBudget);
    const int room = AIReportSession::contextBudget - firstTwo;
    const struct {
        const char* name;
        QString prompt;
        std::optional<QStringList> firstChunk;
    } cases[] = {
        {"the prompt as written", prompt, std::nullopt},
        {"two entries count exactly the budget", prompt + u" a"_s.repeated(room), QStringList{u"s1"_s, u"s2"_s}},
        {"two entries count one more", prompt + u" a"_s.repeated(room + 1), QStringList{u"s1"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load());
        const std::vector<QStringList> expected = chunksByFullCount(*engine, c.prompt, snapshot);
        // The snapshot is long enough for several chunks, each of several entries as written.
        ASSERT_GT(expected.size(), 2u);
        if (c.firstChunk)
            EXPECT_EQ(expected.front(), *c.firstChunk);
        else
            EXPECT_GT(expected.front().size(), 2);

        AIReportSession session;
        session.generate(snapshot, c.prompt, controller);
        ASSERT_TRUE(test::LoopbackHttpServer::waitFor([&session] { return !session.busy(); }));
        ASSERT_EQ(session.error(), std::nullopt);
        std::vector<QStringList> sent;
        for (const AIRequestRecord& request : session.requests()) {
            sent.push_back(requiredIDs(request.input));
            // What was measured is what is sent: the input as the session writes it for those entries.
            std::vector<AISource> chunk;
            for (const QString& id : sent.back())
                chunk.push_back(snapshot.sources[std::size_t(id.sliced(1).toInt() - 1)]);
            EXPECT_EQ(request.input, AIReportSession::input(chunk, snapshot));
        }
        EXPECT_EQ(sent, expected);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
