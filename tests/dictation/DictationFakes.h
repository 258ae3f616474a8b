/*
 * Provides in-memory control over recording and recognition, so dictation code can run without a
 * microphone or a loaded model. Both fakes answer with futures that are already finished, except
 * for a held transcript, which waits for release. Tests set the public fields to choose results or
 * failures beforehand and read the recorded arguments afterwards. The recorder still works on real
 * files, and the model descriptor is computed from real fixture files.
 */
#pragma once

#include "dictation/microphone/MicrophoneRecording.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "speech/ModelDescriptor.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <optional>
#include <vector>

// Stand-ins for the microphone and the recognizer, and the tiny model as a catalogue names it.
namespace kavel::test {

// T cannot be deduced from the argument, so callers name it, as in failed<void>(text). The
// exception is rethrown when the caller waits for the future or asks for its result.
template <typename T>
inline QFuture<T> failed(const QString& text)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(SpeechError::message(text)));
    promise.finish();
    return promise.future();
}

inline QFuture<void> done()
{
    // The future shares its state with the promise and outlives it. Finishing first matters,
    // because a QPromise destroyed unfinished cancels its future.
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

template <typename T>
inline QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// A recorder that writes the recording file as capture would: it appears at the start, and stop
// leaves the spoken test sentence in it; cancel deletes it.
class FakeRecorder final : public MicrophoneRecording {
public:
    QFuture<void> start(const QString& file, const MicrophoneSource& source, double limit) override
    {
        // The arguments are stored before the failure check, so a test can inspect them even when
        // the start fails. In that case no file is created.
        path = file;
        device = source;
        maximumSeconds = limit;
        if (startFailure)
            return failed<void>(*startFailure);
        QFile created(path);
        (void)created.open(QIODevice::WriteOnly);
        return done();
    }
    MicrophoneSnapshot snapshot() const override { return current; }
    QFuture<void> stop() override
    {
        // A failed stop leaves the file from start in place, still empty.
        if (stopFailure)
            return failed<void>(*stopFailure);
        // QFile::copy does not overwrite an existing file, so the one created by start has to go
        // first.
        QFile::remove(path);
        QFile::copy(recording, path);
        return done();
    }
    void cancel() override
    {
        // Counts every call, including one before start, when path is still empty and there is
        // nothing to delete. After stop it removes the copy, not the fixture.
        ++cancels;
        if (!path.isEmpty())
            QFile::remove(path);
    }

    QString recording = QStringLiteral(KAVEL_SPEECH_FIXTURES "/ja.wav");
    std::optional<QString> startFailure;
    std::optional<QString> stopFailure;
    MicrophoneSnapshot current{1.0, 0.5, 16000, std::nullopt};
    QString path;
    MicrophoneSource device;
    double maximumSeconds = 0;
    int cancels = 0;
};

// A recognizer whose answers the test sets; `hold` keeps the transcript back until released.
class FakeRecognizer final : public SpeechRecognizing {
public:
    QFuture<void> load(const QString& folder, SpeechModelVariant variant) override
    {
        loadedFolder = folder;
        loadedVariant = variant;
        // A failed load leaves loaded as it was, while the folder and variant are already
        // recorded.
        if (loadFailure)
            return failed<void>(*loadFailure);
        loaded = true;
        return done();
    }
    QFuture<QString> transcribe(const QString& audioFile, const CancellationToken&) override
    {
        // Recorded before hold is checked, so a test can see that a transcription has begun while
        // its answer is pending.
        transcribed.push_back(audioFile);
        if (hold) {
            // Each held call gets a fresh promise, and release answers only the latest one. The
            // cancellation token is ignored, so cancelling it does not finish the future.
            held = std::make_shared<QPromise<QString>>();
            held->start();
            return held->future();
        }
        return ready(transcript);
    }
    QFuture<void> unload() override
    {
        loaded = false;
        return done();
    }
    // Call only after transcribe ran with hold set, and once per held call. The transcript is read
    // here, so a test may still change it while the call is pending.
    void release()
    {
        held->addResult(transcript);
        held->finish();
    }

    QString transcript = QStringLiteral("ja ja ja");
    std::optional<QString> loadFailure;
    bool hold = false;
    std::shared_ptr<QPromise<QString>> held;
    bool loaded = false;
    QString loadedFolder;
    std::optional<SpeechModelVariant> loadedVariant;
    std::vector<QString> transcribed;
};

inline const MicrophoneSource testmic{1, QStringLiteral("testmic"), QStringLiteral("Test Mic"), true};

// The tiny model's files as a catalogue describes them.
inline speech::ModelDescriptor tinyModel(SpeechModelVariant variant)
{
    speech::ModelDescriptor model{variant, QStringLiteral("kavel/tiny"), QStringLiteral("r1"), QStringLiteral("Tiny"),
                                  QStringLiteral("MIT"), {}};
    for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")}) {
        QFile file(QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc/") + name);
        (void)file.open(QIODevice::ReadOnly);
        // Size and SHA-256 come from the bytes on disk, so the descriptor follows the fixture
        // files when they are replaced.
        const QByteArray bytes = file.readAll();
        model.files.push_back(
            {name, bytes.size(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()), {}});
    }
    return model;
}

} // namespace kavel::test
