// The dictation file sink over a two-minute recording of a 48 kHz stereo microphone, and the
// way from stopping a ten-second dictation to its text in the field: the model check, the
// recognizer process loading the tests' tiny model, the transcription and the insertion.
#include "BenchmarkRun.h"
#include "DictationFakes.h"
#include "ai/gate/LocalInferenceGate.h"
#include "dictation/DictationDestination.h"
#include "dictation/engine/LocalDictation.h"
#include "dictation/microphone/MicrophoneFileSink.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "foundation/l10n/Defaults.h"
#include "speech/ModelStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace kavel {
namespace {

// Waits for the condition while the GUI thread's events run; false after `seconds`.
template <typename Condition>
bool await(Condition condition, double seconds = 30)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > qint64(seconds * 1000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// 120 s of a 48 kHz stereo source in the 10-ms blocks a capture delivers, through the whole
// sink: downmix, resampling, 16-bit file, header completed at close. The writer keeps at most
// eight blocks waiting, so the feed waits for it every fourth block as a real source would
// simply be slower.
void BM_FileSinkTwoMinutes(benchmark::State& state)
{
    constexpr int rate = 48000;
    constexpr int blockFrames = rate / 100;
    constexpr int blocks = 120 * 100;
    std::vector<float> block(std::size_t(blockFrames) * 2);
    for (int i = 0; i < blockFrames; ++i) {
        block[std::size_t(i) * 2] = float(0.5 * std::sin(2 * M_PI * 440 * i / rate));
        block[std::size_t(i) * 2 + 1] = float(0.25 * std::sin(2 * M_PI * 660 * i / rate));
    }
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("sink-%1.wav").arg(run++));
        MicrophoneSnapshot done;
        {
            MicrophoneFileSink sink(path, {rate, 2}, 120, QStringLiteral("overload"));
            for (int i = 0; i < blocks; ++i) {
                sink.append(block.data(), blockFrames);
                if (i % 4 == 3)
                    (void)sink.snapshot();
            }
            done = sink.close();
        }
        if (done.failure || done.frames != 120 * MicrophoneFileSink::outputRate) {
            state.SkipWithError(done.failure ? qPrintable(*done.failure) : "short file");
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["audio_seconds"] = 120;
}
BENCHMARK(BM_FileSinkTwoMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A ten-second recording: the spoken sentence repeated with pauses, at 16 kHz.
QString tenSeconds(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("ten.wav"));
    QProcess::execute(QStringLiteral("sox"), {QStringLiteral(KAVEL_SPEECH_FIXTURES "/ja.wav"), QStringLiteral("-r"),
                                               QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                                               QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("pad"),
                                               QStringLiteral("0"), QStringLiteral("0.4"), QStringLiteral("repeat"),
                                               QStringLiteral("5"), QStringLiteral("trim"), QStringLiteral("0"),
                                               QStringLiteral("10")});
    return path;
}

// From the stop of a ten-second dictation to its transcript in a line edit, with the real model
// store, the recognizer process and the tiny model; the recorder hands over a finished file.
void BM_StopToInsertedText(benchmark::State& state)
{
    QTemporaryDir data;
    QTemporaryDir temporary;
    auto store = std::make_shared<speech::ModelStore>(data.filePath(QStringLiteral("SpeechModels")));
    const speech::ModelDescriptor model = test::tinyModel(SpeechModelVariant::standard);
    const QDir folder(store->directory(model));
    QDir().mkpath(folder.path());
    for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")})
        QFile::copy(QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc/") + name, folder.filePath(name));
    QFile marker(folder.filePath(QStringLiteral(".complete")));
    marker.open(QIODevice::WriteOnly);
    marker.write("r1");
    marker.close();

    MemoryDefaults defaults;
    LocalInferenceGate gate;
    auto recorder = std::make_shared<test::FakeRecorder>();
    recorder->recording = tenSeconds(data);
    recorder->current = {10.0, 0.5, 160000, std::nullopt};
    LocalDictation::Parts parts;
    parts.defaults = &defaults;
    parts.store = store;
    parts.microphones = std::make_shared<MicrophoneInputs>(
        nullptr, [] { return MicrophoneInventory{{test::testmic}, 1}; }, false);
    parts.recorder = recorder;
    parts.requestMicrophone = [] { return test::ready(true); };
    parts.gate = &gate;
    parts.catalogue = [model](SpeechModelVariant variant) -> std::optional<speech::ModelDescriptor> {
        if (variant != SpeechModelVariant::standard)
            return std::nullopt;
        return model;
    };
    parts.temporaryFolder = temporary.path();
    LocalDictation dictation(std::move(parts));
    QFuture<void> refreshed = dictation.refreshModels();
    if (!await([&] { return refreshed.isFinished(); }) || !dictation.modelReady()) {
        state.SkipWithError("the tiny model is not ready");
        return;
    }

    QLineEdit field;
    field.show();
    for (auto _ : state) {
        state.PauseTiming();
        field.clear();
        field.setFocus();
        DictationDestination destination(&field);
        bool inserted = false;
        dictation.startRecording(false, [&](const QString& transcript) {
            inserted = destination.insert(transcript, &field);
            return inserted;
        });
        if (!await([&] { return dictation.phase() == LocalDictation::Phase::recording; })) {
            state.SkipWithError("no recording");
            break;
        }
        state.ResumeTiming();
        dictation.finish();
        if (!await([&] { return inserted; })) {
            state.SkipWithError(dictation.error() ? qPrintable(*dictation.error()) : "no text");
            break;
        }
        state.PauseTiming();
        const bool idle = await([&] { return dictation.phase() == LocalDictation::Phase::idle; });
        if (!idle || !field.text().startsWith(QStringLiteral("ja"))) {
            state.SkipWithError(qPrintable(QStringLiteral("unexpected text: ") + field.text()));
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopToInsertedText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
