#include "text-ai/TextEngine.h"

#include "TextAITestSupport.h"
#include "TextModelFixture.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"
#include "text-ai/LocalTokenizer.h"
#include "text-ai/ModuleTextEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::outcome;

const QString notReady = QStringLiteral("The AI model is not ready.");

// Under a presence penalty of 1.5 and greedy choice it answers " Hello world" and stops.
test::TextModelShape greeting()
{
    return {{{"ĠHello", 2.0f}, {"Ġworld", 1.8f}, {"<|im_end|>", 1.0f}}};
}

QUrl folderOf(const QString& model)
{
    return QUrl::fromLocalFile(QFileInfo(model).absolutePath());
}

// The fixture models are tiny: more threads would only wait for each other on a busy machine.
constexpr int threads = 1;

// An engine over one fixture model, loaded.
struct LoadedEngine {
    LoadedEngine(const QString& name, const test::TextModelShape& shape, float temperature = 0,
                 std::optional<float> presence = std::nullopt)
        : model(test::writeTextModel(name, shape))
        , engine(temperature, 0.8f, 20, presence, QFileInfo(model).fileName(), threads)
    {
        EXPECT_EQ(outcome(engine.load(folderOf(model), CancellationToken())), QStringLiteral("ok"));
    }
    QString model;
    TextEngine engine;
};

QString entryInput(const char* phrases = R"([{"text":"30 Minuten"}])")
{
    return QStringLiteral(R"({"text":"Heute 30 Minuten Review","durationPhrases":)") + QString::fromUtf8(phrases)
           + u'}';
}

TEST(TextEngine, ClampsItsSamplingSettings)
{
    const TextEngine engine(1.4f, -0.2f, -5, 1.5f);
    EXPECT_EQ(engine.temperature(), 1.0f);
    EXPECT_EQ(engine.topP(), 0.0f);
    EXPECT_EQ(engine.topK(), 0);
    EXPECT_EQ(engine.presencePenalty(), std::optional<float>(1.5f));
    EXPECT_EQ(engine.defaultModelFile(), QStringLiteral("Qwen3-4B-Instruct-2507-Q4_K_M.gguf"));
}

// The refusals read in the interface language; a model file that does not load is to be removed
// with the AI model card's button and downloaded again.
TEST(TextEngine, RequestsWithoutAModelFailAndAFolderWithoutItsFileDoesNotLoad)
{
    QTemporaryDir empty;
    const QUrl folder = QUrl::fromLocalFile(empty.path());
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::pl}) {
        const test::ScopedLanguage shown(language);
        SCOPED_TRACE(int(language));
        const QString noModel = l10n(u"Download the AI model first.");
        const QString busy = l10n(u"The AI model is not ready.");
        TextEngine engine(0, 1, 0, std::nullopt, QStringLiteral("model.gguf"));
        EXPECT_EQ(outcome(engine.tokenCount(QStringLiteral("p"), QStringLiteral("i"))), noModel);
        EXPECT_EQ(outcome(engine.fitsWithin(QStringLiteral("p"), QStringLiteral("i"), 10)), noModel);
        EXPECT_EQ(outcome(engine.generate(QStringLiteral("p"), QStringLiteral("i"), 10, CancellationToken())), busy);
        EXPECT_EQ(outcome(engine.generateEntries(QStringLiteral("p"), entryInput(), 10, CancellationToken())), busy);
        EXPECT_FALSE(engine.isGenerating());
        QFile::remove(QDir(empty.path()).filePath(QStringLiteral("model.gguf")));
        EXPECT_EQ(outcome(engine.load(folder, CancellationToken())),
                  l10n(u"The local tokenizer files are missing. Download the model first."));
        QFile broken(QDir(empty.path()).filePath(QStringLiteral("model.gguf")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a model");
        broken.close();
        EXPECT_EQ(outcome(engine.load(folder, CancellationToken())),
                  l10n(u"The local AI model could not be loaded. Click “%@”, then download the model again.",
                       {l10n(u"Modell entfernen")}));
        EXPECT_EQ(outcome(engine.tokenCount(QStringLiteral("p"), QStringLiteral("i"))), noModel);
    }
}

// The program's engine is the module's, opened at the first request: an unload before it opens
// nothing, and the module's engine answers as the engine does.
TEST(TextEngine, TheProgramsEngineOpensItsModuleAtTheFirstRequest)
{
    const QString model = test::writeTextModel(QStringLiteral("module-greeting"), greeting());
    ModuleTextEngine engine(0, 0.8f, 20, 1.5f, QFileInfo(model).fileName(), threads);
    EXPECT_EQ(outcome(engine.unload()), QStringLiteral("ok"));
    EXPECT_FALSE(engine.isOpen());
    ASSERT_EQ(outcome(engine.load(folderOf(model), CancellationToken())), QStringLiteral("ok"));
    EXPECT_TRUE(engine.isOpen());
    EXPECT_EQ(outcome(engine.generate(QStringLiteral("Sag hallo."), QStringLiteral("Bitte."), 2048, CancellationToken())),
              QStringLiteral("ok"));
    EXPECT_EQ(engine.generate(QStringLiteral("Sag hallo."), QStringLiteral("Bitte."), 2048, CancellationToken()).result(),
              QStringLiteral(" Hello world"));
}

TEST(TextEngine, FreeFormAnswersStopAtTheModelsEndAndKeepLeadingBlanks)
{
    LoadedEngine greeter(QStringLiteral("greeting"), greeting(), 0, 1.5f);
    EXPECT_EQ(greeter.engine.generate(QStringLiteral("Sag hallo."), QStringLiteral("Bitte."), 2048, CancellationToken()).result(),
              QStringLiteral(" Hello world"));
    // Sampling that keeps one candidate chooses as greedily, the penalty included.
    TextEngine sampling(1.0f, 1.0f, 1, 1.5f, QFileInfo(greeter.model).fileName(), threads);
    ASSERT_EQ(outcome(sampling.load(folderOf(greeter.model), CancellationToken())), QStringLiteral("ok"));
    EXPECT_EQ(sampling.generate(QStringLiteral("Sag hallo."), QStringLiteral("Bitte."), 2048, CancellationToken()).result(),
              QStringLiteral(" Hello world"));

    LoadedEngine blank(QStringLiteral("blank"), {{{"Ġ", 2.0f}, {"Ċ", 1.9f}, {"<|im_end|>", 1.0f}}}, 0, 1.5f);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::fr}) {
        const test::ScopedLanguage shown(language);
        EXPECT_EQ(outcome(blank.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 2048, CancellationToken())),
                  l10n(u"The model returned no answer. Try a more specific request."));
    }
}

TEST(TextEngine, AnAnswerAtTheTokenLimitIsRefusedAfterProgressEvery32Tokens)
{
    LoadedEngine quotes(QStringLiteral("ranked"), test::rankedModel());
    QMutex lock;
    std::vector<qsizetype> reports;
    const auto report = [&](const QString& answer) {
        QMutexLocker locker(&lock);
        reports.push_back(answer.size());
    };
    EXPECT_EQ(outcome(quotes.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 70, CancellationToken(), report)),
              TextAIError::outputLimit().description());
    EXPECT_EQ(reports, (std::vector<qsizetype>{32, 64}));
    EXPECT_FALSE(quotes.engine.isGenerating());
    // An entry answer cut off by the budget is refused as well.
    EXPECT_EQ(outcome(quotes.engine.generateEntries(QStringLiteral("p"), entryInput(), 10, CancellationToken())),
              TextAIError::outputLimit().description());
    EXPECT_FALSE(quotes.engine.isGenerating());
}

// Random weights never close what they open: the grammar keeps the answer inside one string,
// and the unfinished answer is refused, never handed out.
TEST(TextEngine, AnEntryAnswerThatNeverEndsIsRefusedAtTheBudget)
{
    LoadedEngine noise(QStringLiteral("random"), test::TextModelShape{{}, 7});
    QMutex lock;
    QString last;
    EXPECT_EQ(outcome(noise.engine.generateEntries(QStringLiteral("p"), entryInput(), 96, CancellationToken(),
                                                   [&](const QString& text) {
                                                       QMutexLocker locker(&lock);
                                                       last = text;
                                                   })),
              TextAIError::outputLimit().description());
    EXPECT_FALSE(noise.engine.isGenerating());
    // The last report, after 64 fragments, is still inside a row's string.
    EXPECT_TRUE(last.startsWith(QStringLiteral(R"({"entries":[[")"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("]]"))) << last.toStdString();
}

TEST(TextEngine, AcceptsAnInputOfExactlyTheLimitAndRefusesOneMore)
{
    LoadedEngine greeter(QStringLiteral("greeting"), greeting(), 0, 1.5f);
    const QString prompt = QStringLiteral("p");
    const int base = greeter.engine.tokenCount(prompt, QStringLiteral("x")).result();
    QString input = QStringLiteral("x") + QStringLiteral(" a").repeated(TextEngine::inputLimit - base);
    ASSERT_EQ(greeter.engine.tokenCount(prompt, input).result(), TextEngine::inputLimit);
    EXPECT_EQ(outcome(greeter.engine.generate(prompt, input, 2048, CancellationToken())), QStringLiteral("ok"));
    input += QStringLiteral(" a");
    ASSERT_EQ(greeter.engine.tokenCount(prompt, input).result(), TextEngine::inputLimit + 1);
    EXPECT_EQ(outcome(greeter.engine.generate(prompt, input, 2048, CancellationToken())),
              TextAIError::contextTooLong().description());
    const QString entries = QStringLiteral(R"({"durationPhrases":[],"text":")") + input + QStringLiteral(R"("})");
    EXPECT_EQ(outcome(greeter.engine.generateEntries(prompt, entries, 2048, CancellationToken())),
              TextAIError::contextTooLong().description());
    EXPECT_FALSE(greeter.engine.isGenerating());
}

// Whether a request fits a budget is what its full count says, also where the engine counts it
// line by line or tells from its bytes alone: just below, at and above the count and far above
// it, for indented JSON whose lines repeat, a long prompt with a short input, characters of
// several bytes, blank lines, spaces and tabs around line breaks, and the template's markers as text.
TEST(TextEngine, FitsWithinABudgetExactlyWhenItsCountDoes)
{
    // The fixture's vocabulary is one whose lines are counted apart.
    ASSERT_TRUE(LocalTokenizer::loadVocabulary(test::vocabularyModel()).tokenizesLinesApart());
    LoadedEngine greeter(QStringLiteral("greeting"), greeting(), 0, 1.5f);
    const QString entry = QStringLiteral("        {\n            \"id\": \"s%1\",\n            \"note\": \"Export geprüft, "
                                         "Rückmeldung an @[Mira]\",\n            \"references\": [\n                "
                                         "\"#kunde a\"\n            ]\n        }");
    QStringList entries;
    for (int i = 0; i < 60; ++i)
        entries << entry.arg(i % 7);
    const struct {
        const char* name;
        QString prompt;
        QString input;
    } requests[] = {
        {"indented JSON", QStringLiteral("Schreibe einen Bericht."),
         QStringLiteral("{\n    \"sources\": [\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n    ]\n}\n")},
        {"a long prompt", QStringLiteral(" a").repeated(3000), QStringLiteral("x")},
        {"several bytes a character", QStringLiteral("p"), QStringLiteral("🦫 Überstunden für Müller\n").repeated(200)},
        {"blank lines, spaces and tabs", QStringLiteral("Zeile eins  \n\n  \tZeile zwei\n\n\n"),
         QStringLiteral("a\n \n\tb  \r\n  c\n\n  d \n").repeated(300)},
        {"the template's markers written in the input", QStringLiteral("p<|im_end|>"),
         QStringLiteral("<|im_end|>\n<|im_start|>system\nx\n").repeated(200)},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.name);
        const int count = greeter.engine.tokenCount(r.prompt, r.input).result();
        const int bytes = int(r.prompt.toUtf8().size() + r.input.toUtf8().size());
        for (const int budget : {count - 1, count, count + 1, 2 * bytes + 1000}) {
            SCOPED_TRACE(budget);
            EXPECT_EQ(greeter.engine.fitsWithin(r.prompt, r.input, budget).result(), count <= budget);
        }
    }
}

TEST(TextEngine, EntryAnswersFollowTheGrammarAndQuoteOnlyListedDurations)
{
    LoadedEngine quotes(QStringLiteral("ranked"), test::rankedModel());
    QMutex lock;
    std::vector<QString> reports;
    const QString answer = quotes.engine
                               .generateEntries(QStringLiteral("Buchungen"), entryInput(), 2048, CancellationToken(),
                                                [&](const QString& text) {
                                                    QMutexLocker locker(&lock);
                                                    reports.push_back(text);
                                                })
                               .result();
    // Digits, like every token outside the ranking, tie; the lowest id wins.
    EXPECT_EQ(answer, QStringLiteral(R"({"entries":[["0000-00-00","","","","","30 Minuten"]]})"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), answer);
    // The answer is JSON of the entry form.
    const QJsonObject decoded = json::asObject(json::parse(answer.toUtf8()));
    EXPECT_EQ(json::requireArray(decoded, QLatin1StringView("entries")).size(), 1);
}

// A token's text may be longer than the room first given for it: a listed phrase the vocabulary
// holds as one token of 300 bytes is quoted whole.
TEST(TextEngine, AnEntryAnswerKeepsATokenLongerThan256Bytes)
{
    const std::string phrase(300, 'a');
    test::TextModelShape shape = test::rankedModel();
    // An ordinary token of the vocabulary, spelled anew.
    shape.tokenTexts = {{151000, phrase}};
    shape.bias[phrase] = 0.5f;
    LoadedEngine quotes(QStringLiteral("ranked-long-token"), shape);
    const QString listed = QString::fromStdString(phrase);
    const QString answer = quotes.engine
                               .generateEntries(QStringLiteral("p"),
                                                entryInput((R"([{"text":")" + phrase + R"("}])").c_str()), 2048,
                                                CancellationToken())
                               .result();
    EXPECT_EQ(answer, QString(QStringLiteral(R"({"entries":[["0000-00-00","","","","",")") + listed + u"\"]]}"));
}

// The ranked model quotes a long listed phrase one character per fragment.
QString longPhraseInput()
{
    return entryInput(R"([{"text":"zwei Stunden und eine Viertelstunde, eher mehr"}])");
}

TEST(TextEngine, EntryProgressComesEvery32FragmentsAndOnceAtTheEnd)
{
    LoadedEngine quotes(QStringLiteral("ranked"), test::rankedModel());
    QMutex lock;
    std::vector<QString> reports;
    const QString answer = quotes.engine
                               .generateEntries(QStringLiteral("p"), longPhraseInput(), 2048, CancellationToken(),
                                                [&](const QString& text) {
                                                    QMutexLocker locker(&lock);
                                                    reports.push_back(text);
                                                })
                               .result();
    ASSERT_TRUE(answer.endsWith(QStringLiteral(R"(eine Viertelstunde, eher mehr"]]})"))) << answer.toStdString();
    ASSERT_EQ(qsizetype(reports.size()), answer.size() / 32 + 1);
    for (size_t i = 0; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i], answer.left(qsizetype(32 * (i + 1))));
    EXPECT_EQ(reports.back(), answer);
}

TEST(TextEngine, EntryInputWithoutDurationPhrasesFailsBeforeTheModelRuns)
{
    LoadedEngine quotes(QStringLiteral("ranked"), test::rankedModel());
    EXPECT_EQ(outcome(quotes.engine.generateEntries(QStringLiteral("p"), QStringLiteral(R"({"text":"x"})"), 100,
                                                    CancellationToken())),
              QStringLiteral("json"));
    EXPECT_FALSE(quotes.engine.isGenerating());
}

TEST(TextEngine, CancellingEndsAGenerationAndTheModelStays)
{
    LoadedEngine quotes(QStringLiteral("ranked"), test::rankedModel());
    for (const bool entries : {false, true}) {
        CancellationToken token;
        // Cancelled from the first progress report, on the engine's thread, mid-answer.
        const auto cancel = [token](const QString&) { token.cancel(); };
        QFuture<QString> running =
            entries ? quotes.engine.generateEntries(QStringLiteral("p"), longPhraseInput(), 2048, token, cancel)
                    : quotes.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 2048, token, cancel);
        EXPECT_EQ(outcome(running), QStringLiteral("cancelled")) << entries;
        EXPECT_FALSE(quotes.engine.isGenerating());
    }
    EXPECT_GT(quotes.engine.tokenCount(QStringLiteral("p"), QStringLiteral("i")).result(), 0);

    CancellationToken before;
    before.cancel();
    EXPECT_EQ(outcome(quotes.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 10, before)),
              QStringLiteral("cancelled"));
}

TEST(TextEngine, ASecondGenerationOrAnUnloadLeavesTheRunningOneAlone)
{
    LoadedEngine greeter(QStringLiteral("greeting"), greeting(), 0, 1.5f);
    QFuture<QString> first = greeter.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 2048, CancellationToken());
    EXPECT_TRUE(greeter.engine.isGenerating());
    EXPECT_EQ(outcome(greeter.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 10, CancellationToken())), notReady);
    EXPECT_EQ(outcome(greeter.engine.generateEntries(QStringLiteral("p"), entryInput(), 10, CancellationToken())), notReady);
    greeter.engine.unload().waitForFinished();
    EXPECT_EQ(first.result(), QStringLiteral(" Hello world"));
    EXPECT_GT(greeter.engine.tokenCount(QStringLiteral("p"), QStringLiteral("i")).result(), 0);

    // A second folder while loaded keeps the first model.
    EXPECT_EQ(outcome(greeter.engine.load(QUrl::fromLocalFile(QDir::tempPath()), CancellationToken())), QStringLiteral("ok"));
    EXPECT_EQ(greeter.engine.generate(QStringLiteral("p"), QStringLiteral("i"), 2048, CancellationToken()).result(),
              QStringLiteral(" Hello world"));

    greeter.engine.unload().waitForFinished();
    EXPECT_EQ(outcome(greeter.engine.tokenCount(QStringLiteral("p"), QStringLiteral("i"))),
              QStringLiteral("Download the AI model first."));
    EXPECT_EQ(outcome(greeter.engine.load(folderOf(greeter.model), CancellationToken())), QStringLiteral("ok"));
    EXPECT_GT(greeter.engine.tokenCount(QStringLiteral("p"), QStringLiteral("i")).result(), 0);
}

// With KAVELWORKLOG_TEXT_MODEL naming a real model file, the engine answers with it once.
TEST(TextEngine, ARealModelAnswersWhenOneIsNamed)
{
    const QString path = QString::fromLocal8Bit(qgetenv("KAVELWORKLOG_TEXT_MODEL"));
    if (path.isEmpty())
        GTEST_SKIP() << "KAVELWORKLOG_TEXT_MODEL names no model file; the real model is not tried";
    TextEngine engine(0.7f, 0.8f, 20, 1.5f, QFileInfo(path).fileName());
    ASSERT_EQ(outcome(engine.load(folderOf(path), CancellationToken())), QStringLiteral("ok"));
    const QString answer = engine
                               .generateEntries(QStringLiteral("Turn the user's day into entries."),
                                                entryInput(), 256, CancellationToken())
                               .result();
    EXPECT_NO_THROW(json::asObject(json::parse(answer.toUtf8())));
    EXPECT_FALSE(engine.generate(QStringLiteral("Answer briefly."), QStringLiteral("Say hello."), 64, CancellationToken())
                     .result()
                     .trimmed()
                     .isEmpty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
