// The on-device engine against a bare greedy llama_decode loop over the same model and threads:
// free-form and entry answers in tokens per second, the first token, and the grammar's cost per
// token; and the model check's reading speed. The model is $KAVELWORKLOG_TEXT_MODEL when set,
// else a small model with seeded random weights written from the runtime's vocabulary. Times and
// rates count the whole process's processor time (the engine works on threads of its own), which
// a machine busy with other work distorts less than the clock.
#include "BenchmarkRun.h"
#include "TextModelWriter.h"
#include "text-ai/LlamaRuntime.h"
#include "text-ai/LocalTokenizer.h"
#include "text-ai/ModelStore.h"
#include "text-ai/TextAIError.h"
#include "text-ai/TextEngine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <llama.h>

#include <chrono>
#include <memory>

namespace kavel {
namespace {

constexpr int answerTokens = 128;
constexpr int entryTokens = 300;

const QString prompt = QStringLiteral("You turn a person's account of their working day into time entries.");
const QString freeInput = QStringLiteral("Write a long, detailed report of a working day: meetings, reviews, code, mail.");
const QString entryInput = QStringLiteral(
    R"({"text":"Heute 9 bis 10 Review mit dem Team, danach 30 Minuten Mails und ab 11 Uhr Arbeit am Bericht","durationPhrases":[{"text":"30 Minuten"}]})");

struct Model {
    QTemporaryDir folder;
    QString path;
};

const Model& model()
{
    static const Model m = [] {
        Model out;
        const QByteArray named = qgetenv("KAVELWORKLOG_TEXT_MODEL");
        if (!named.isEmpty()) {
            out.path = QString::fromLocal8Bit(named);
        } else {
            out.path = QDir(out.folder.path()).filePath(QStringLiteral("random.gguf"));
            datagen::writeTextModel(QStringLiteral(KAVEL_TEXT_VOCABULARY), out.path, {{}, 7});
        }
        return out;
    }();
    return m;
}

// The engine's own choice, one per usable processor, unless $KAVEL_BENCH_THREADS says otherwise
// (on a machine busy with other work, fewer threads wait less for each other).
int threads()
{
    const int named = qEnvironmentVariableIntValue("KAVEL_BENCH_THREADS");
    return named > 0 ? named : llama::threadCount();
}

QUrl folder()
{
    return QUrl::fromLocalFile(QFileInfo(model().path).absolutePath());
}

TextEngine& engine()
{
    static TextEngine* e = [] {
        auto* created = new TextEngine(0.7f, 0.8f, 20, 1.5f, QFileInfo(model().path).fileName(), threads());
        created->load(folder(), CancellationToken()).waitForFinished();
        return created;
    }();
    return *e;
}

// The bare loop: the chat prompt, then greedy tokens, each decoded on its own.
struct RawLoop {
    llama::ModelPointer model = llama::loadModel(kavel::model().path, false);
    std::unique_ptr<llama_context, llama::ContextDeleter> context;
    std::vector<int> input;

    RawLoop()
    {
        llama_context_params params = llama_context_default_params();
        params.n_ctx = 8192;
        params.n_batch = 512;
        params.n_ubatch = 512;
        params.n_threads = threads();
        params.n_threads_batch = params.n_threads;
        params.no_perf = true;
        context.reset(llama_init_from_model(model.get(), params));
        input = LocalTokenizer(model).applyChatTemplate({{QStringLiteral("system"), prompt}, {QStringLiteral("user"), freeInput}}, false);
    }

    void prefill()
    {
        llama_memory_clear(llama_get_memory(context.get()), true);
        for (size_t start = 0; start < input.size(); start += 512)
            llama_decode(context.get(), llama_batch_get_one(input.data() + start, int(std::min<size_t>(512, input.size() - start))));
    }

    void generate(int tokens)
    {
        const int size = llama_vocab_n_tokens(llama_model_get_vocab(model.get()));
        for (int i = 0; i < tokens; ++i) {
            const float* logits = llama_get_logits_ith(context.get(), -1);
            llama_token best = 0;
            for (llama_token id = 1; id < size; ++id) {
                if (logits[id] > logits[best])
                    best = id;
            }
            llama_decode(context.get(), llama_batch_get_one(&best, 1));
        }
    }
};

RawLoop& raw()
{
    static RawLoop loop;
    return loop;
}

// The engine's answer, whether complete or stopped at the limit (the random model rarely ends).
void answer(QFuture<QString> future)
{
    try {
        benchmark::DoNotOptimize(future.result());
    } catch (const TextAIError& error) {
        if (error.kind() != TextAIError::Kind::outputLimit)
            throw;
    }
}

void BM_RawGreedyDecode(benchmark::State& state)
{
    raw();
    for (auto _ : state) {
        raw().prefill();
        raw().generate(answerTokens);
    }
    state.counters["tokens/s"] = benchmark::Counter(answerTokens, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RawGreedyDecode)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

void BM_RawPrefill(benchmark::State& state)
{
    raw();
    for (auto _ : state) {
        raw().prefill();
        raw().generate(1);
    }
}
BENCHMARK(BM_RawPrefill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EngineFreeForm(benchmark::State& state)
{
    engine();
    for (auto _ : state)
        answer(engine().generate(prompt, freeInput, answerTokens, CancellationToken()));
    state.counters["tokens/s"] = benchmark::Counter(answerTokens, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EngineFreeForm)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// The first token: the prompt's prefill and one step.
void BM_EngineFirstToken(benchmark::State& state)
{
    engine();
    for (auto _ : state)
        answer(engine().generate(prompt, freeInput, 1, CancellationToken()));
}
BENCHMARK(BM_EngineFirstToken)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_RawGreedyEntryLength(benchmark::State& state)
{
    raw();
    for (auto _ : state) {
        raw().prefill();
        raw().generate(entryTokens);
    }
    state.counters["tokens/s"] = benchmark::Counter(entryTokens, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RawGreedyEntryLength)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// Entry answers of up to 300 tokens under the grammar; tokens counts what was produced (an
// answer cut off at the budget produced all 300).
void BM_EngineEntries(benchmark::State& state)
{
    engine();
    static const LocalTokenizer tokenizer = LocalTokenizer::loadVocabulary(model().path);
    std::int64_t produced = 0;
    for (auto _ : state) {
        QString text;
        try {
            text = engine().generateEntries(prompt, entryInput, entryTokens, CancellationToken()).result();
        } catch (const TextAIError& error) {
            if (error.kind() != TextAIError::Kind::outputLimit)
                throw;
            produced += entryTokens;
            continue;
        }
        state.PauseTiming();
        produced += std::int64_t(tokenizer.encode(text, false).size());
        state.ResumeTiming();
    }
    state.counters["tokens/s"] = benchmark::Counter(double(produced), benchmark::Counter::kIsRate);
    state.counters["tokens"] = benchmark::Counter(double(produced), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineEntries)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// Reads and hashes 1 GiB, as before every local request.
void BM_VerifyAll(benchmark::State& state)
{
    QTemporaryDir root;
    ModelDescriptor descriptor{QStringLiteral("o/bench"), QStringLiteral("r"), QStringLiteral("Bench"), {}};
    const qint64 size = qint64(1) << 30;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("bench"));
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("model.gguf")));
    file.open(QIODevice::WriteOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += chunk.size()) {
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char((written / chunk.size() + i) * 131);
        file.write(chunk);
        hash.addData(chunk);
    }
    file.close();
    descriptor.files.push_back(ModelFile{QStringLiteral("model.gguf"), size, QString::fromLatin1(hash.result().toHex())});
    QFile marker(QDir(folder).filePath(QStringLiteral(".complete")));
    marker.open(QIODevice::WriteOnly);
    marker.write("r");
    marker.close();
    const ModelStore store(root.path());
    for (auto _ : state) {
        try {
            store.verifyAll(descriptor, CancellationToken()).waitForFinished();
        } catch (const TextAIError& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_VerifyAll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
