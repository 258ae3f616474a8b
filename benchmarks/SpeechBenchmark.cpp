// The speech model check's reading speed over a model-sized folder, and one transcription of a
// 20-second recording through the engine's recognizer process next to the same decoding called
// straight in the runtime, on the tiny model the tests use.
#include "BenchmarkRun.h"
#include "speech/ModelStore.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"
#include "speech/WaveFile.h"
#include "worker/SherpaOnnxApi.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstring>

namespace kavel {
namespace {

// The two transcription benchmarks share this model folder and a recording built the same way, so
// their per_audio_second counters can be set side by side, while the model check builds its own
// folder of generated files. Each benchmark prepares its files, engine or recognizer before its
// timed loop, so setup stays out of the figures. One path goes through futures returned by the
// engine, the other through function pointers looked up in the runtime library.
const QString tinyModel = QStringLiteral(KAVEL_SPEECH_BENCH_MODEL);

// Writes `bytes` of varied content and returns its SHA-256.
QString writeFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    // The step is the chunk's size after the resize, so the sum lands exactly on `bytes`. For
    // 10'999'000 bytes, ten full chunks make 10'485'760 and the last shrinks to 513'240.
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        chunk.resize(qsizetype(std::min<qint64>(chunk.size(), bytes - written)));
        // 131 is odd, so the values run through all 256 bytes before repeating, and the chunk's
        // index shifts the pattern by one, so neighbouring chunks differ.
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char((written / (1 << 20) + i) * 131);
        file.write(chunk);
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// 700 MB in the shape of a transducer model, read and hashed as before every dictation.
void BM_VerifyAll(benchmark::State& state)
{
    QTemporaryDir root;
    speech::ModelDescriptor model{SpeechModelVariant::standard, QStringLiteral("o/bench"), QStringLiteral("r"),
                                  QStringLiteral("Bench"), QStringLiteral("L"), {}};
    const speech::ModelStore store(root.path());
    const QDir folder(store.directory(model));
    // QFile creates no parent folders, so this must come before the first writeFile.
    QDir().mkpath(folder.path());
    // The four sizes add up to exactly 700'000'000 bytes.
    for (const auto& [name, bytes] : {std::pair{"encoder.int8.onnx", qint64(652'000'000)},
                                      std::pair{"decoder.int8.onnx", qint64(37'000'000)},
                                      std::pair{"joiner.int8.onnx", qint64(10'999'000)},
                                      std::pair{"tokens.txt", qint64(1'000)}}) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        const QString digest = writeFile(path, bytes);
        // Size and digest come from the bytes just written, so the descriptor agrees with the
        // disk.
        model.files.push_back(ModelFile{QString::fromUtf8(name), bytes, digest});
    }
    // The marker's content repeats the "r" given in the descriptor above; closing it flushes the
    // buffered byte before the loop starts.
    QFile marker(folder.filePath(QStringLiteral(".complete")));
    marker.open(QIODevice::WriteOnly);
    marker.write("r");
    marker.close();
    for (auto _ : state) {
        try {
            // Waiting on the future rethrows an exception stored in it, which is how a failed
            // check reaches the catch below.
            store.verifyAll(model, CancellationToken()).waitForFinished();
        } catch (const SpeechError& error) {
            state.SkipWithError(error.what());
            // SkipWithError does not end the loop by itself, so the break is needed.
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * model.downloadBytes());
}
BENCHMARK(BM_VerifyAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A 20-second recording: espeak-ng's sentence, repeated with pauses, at 16 kHz.
QString recording(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("twenty.wav"));
    // The effects run in order: 0.4 seconds of silence after the sentence, nine repeats for ten
    // plays in all, then a cut at 20 seconds. The sentence must last at least 1.6 seconds, or the
    // result falls short of the 20 seconds that the counters assume.
    QProcess::execute(QStringLiteral("sox"), {QStringLiteral(KAVEL_SPEECH_BENCH_WAV), QStringLiteral("-r"), QStringLiteral("16000"),
                                               QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path,
                                               QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("0.4"),
                                               QStringLiteral("repeat"), QStringLiteral("9"), QStringLiteral("trim"),
                                               QStringLiteral("0"), QStringLiteral("20")});
    return path;
}

void BM_EngineTranscribe(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString wav = recording(dir);
    SpeechEngine engine;
    // Waiting here keeps the loading of the model out of the timed loop.
    engine.load(tinyModel, SpeechModelVariant::standard).waitForFinished();
    for (auto _ : state) {
        const QString text = engine.transcribe(wav, CancellationToken()).result();
        benchmark::DoNotOptimize(text);
    }
    // Rate and invert together give elapsed time divided by audio time: 20 runs in 8 seconds cover
    // 400 seconds of audio, so the counter shows 0.02.
    state.counters["per_audio_second"] = benchmark::Counter(20.0 * double(state.iterations()), benchmark::Counter::kIsRate
                                                   | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineTranscribe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same file read and decoded in this process, straight through the runtime's C API.
void BM_RuntimeTranscribe(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString wav = recording(dir);
    // RTLD_NOW binds the library's undefined functions at once, so a missing one fails here and
    // not during a timed call.
    void* library = dlopen(SpeechEngine::defaultRuntimeLibrary().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        state.SkipWithError("no runtime");
        return;
    }
    sherpa::Api api{};
    // The cast takes its type from the field passed in, and nothing checks it against the symbol,
    // so name and field must belong together.
    const auto resolve = [&](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    };
    resolve("SherpaOnnxCreateOfflineRecognizer", api.createOfflineRecognizer);
    resolve("SherpaOnnxDestroyOfflineRecognizer", api.destroyOfflineRecognizer);
    resolve("SherpaOnnxCreateOfflineStream", api.createOfflineStream);
    resolve("SherpaOnnxDestroyOfflineStream", api.destroyOfflineStream);
    resolve("SherpaOnnxAcceptWaveformOffline", api.acceptWaveformOffline);
    resolve("SherpaOnnxDecodeOfflineStream", api.decodeOfflineStream);
    resolve("SherpaOnnxGetOfflineStreamResultAsJson", api.getOfflineStreamResultAsJson);
    resolve("SherpaOnnxDestroyOfflineStreamResultJson", api.destroyOfflineStreamResultJson);
    // The config holds bare pointers into these arrays, so they must be named variables that
    // outlive the creation of the recognizer.
    const QByteArray model = (tinyModel + QStringLiteral("/model.onnx")).toUtf8();
    const QByteArray tokens = (tinyModel + QStringLiteral("/tokens.txt")).toUtf8();
    SherpaOnnxOfflineRecognizerConfig config;
    // Fields not set below stay zero or null instead of holding stray values.
    std::memset(&config, 0, sizeof config);
    config.feat_config = {16000, 80};
    config.model_config.nemo_ctc.model = model.constData();
    config.model_config.tokens = tokens.constData();
    // The engine's own default thread count keeps the two benchmarks comparable.
    config.model_config.num_threads = SpeechEngine::defaultThreads();
    config.model_config.provider = "cpu";
    config.lm_config.scale = 1.0F;
    config.decoding_method = "greedy_search";
    config.max_active_paths = 4;
    config.hotwords_score = 1.5F;
    const SherpaOnnxOfflineRecognizer* recognizer = api.createOfflineRecognizer(&config);
    for (auto _ : state) {
        // Reading the file is timed too, since the engine is also handed only a path.
        const WaveFile wave = WaveFile::open(wav);
        const std::vector<float> samples = wave.monoSamples();
        // A stream carries one recording and its result, so each pass needs a new one.
        const SherpaOnnxOfflineStream* stream = api.createOfflineStream(recognizer);
        api.acceptWaveformOffline(stream, wave.sampleRate(), samples.data(), int32_t(samples.size()));
        api.decodeOfflineStream(recognizer, stream);
        const char* json = api.getOfflineStreamResultAsJson(stream);
        benchmark::DoNotOptimize(json);
        api.destroyOfflineStreamResultJson(json);
        api.destroyOfflineStream(stream);
    }
    // The recognizer goes last, after each pass has destroyed its stream.
    api.destroyOfflineRecognizer(recognizer);
    state.counters["per_audio_second"] = benchmark::Counter(20.0 * double(state.iterations()), benchmark::Counter::kIsRate
                                                   | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RuntimeTranscribe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
