/*
 * Runs speech recognition in a child process and offers it as futures. Each public call that needs
 * the process is queued on a pool of one thread, which works on a state object shared with the
 * queued jobs. There a load finds the model files, starts the process and waits for its approval;
 * a transcription sends a request and the samples, then waits for the text. When the process is
 * lost, the state drops it before the error is thrown, so a new load can follow.
 */
#include "speech/SpeechEngine.h"

#include "speech/SpeechError.h"
#include "speech/SpeechWorkerProcess.h"
#include "speech/SpeechWorkerProtocol.h"
#include "speech/WaveFile.h"
#include "text-ai/FutureJob.h"
#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavel {

namespace {

// The lower bound is itself refused and the upper one accepted: 0.15 s fails, 121.0 s passes.
constexpr double shortestSeconds = 0.15;
// A little over the two minutes a recording may last, so that one stopped at the limit passes.
constexpr double longestSeconds = 121.0;

const QString workerName = QStringLiteral("kavelworklog-speech");
const QString runtimeName = QStringLiteral("libsherpa-onnx-c-api.so");

// Bytes that are not a JSON object give an empty object. Lookups in it then yield false or an
// empty string, so a garbled answer takes the same path as a refusal without a known reason.
QJsonObject parsed(const QByteArray& answer)
{
    return QJsonDocument::fromJson(answer).object();
}

// What the recognizer's refusal means for the user; `otherwise` for a reason of another version
// of the recognizer. The runtime is installed with the program: one it refuses is a part of the
// program to install again.
QString refusal(const QJsonObject& reply, const QString& otherwise)
{
    namespace protocol = SpeechWorkerProtocol;
    const QString reason = reply.value(QStringLiteral("error")).toString();
    if (reason == QLatin1StringView(protocol::runtimeRefused))
        return moduleFailureText(reply.value(QStringLiteral("detail")).toString());
    if (reason == QLatin1StringView(protocol::modelRefused))
        return l10n(u"The speech model cannot be loaded.");
    if (reason == QLatin1StringView(protocol::audioRefused))
        return l10n(u"The speech recognizer cannot take audio.");
    if (reason == QLatin1StringView(protocol::noResult))
        return l10n(u"The speech recognizer gave no result.");
    if (reason == QLatin1StringView(protocol::notLoaded))
        return l10n(u"The speech model is not loaded.");
    return otherwise;
}

// The one file of a folder for a role, or empty.
QString roleFile(const QDir& folder, const QString& role)
{
    // Sorted by name, so the choice does not depend on the order of the disk. With
    // "encoder.fp16.onnx" and "encoder.int8.onnx" the int8 file wins; with "encoder.fp16.onnx" and
    // "encoder.onnx" the first by name, fp16, is taken.
    QStringList found = folder.entryList({role + QStringLiteral(".onnx"), role + QStringLiteral(".*.onnx")}, QDir::Files, QDir::Name);
    if (found.isEmpty())
        return {};
    const QString preferred = role + QStringLiteral(".int8.onnx");
    return folder.filePath(found.contains(preferred) ? preferred : found.first());
}

template <typename T, typename Job>
QFuture<T> onThread(QThreadPool& thread, Job job)
{
    // A QPromise can be moved but not copied; the shared pointer lets the queued closure be copied
    // and keeps the promise alive until the job has run.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    // Started before the job is queued, so the caller's future counts as running even while
    // earlier jobs hold the thread.
    promise->start();
    thread.start([promise, job = std::move(job)]() mutable { FutureJob::fulfil(*promise, job); });
    return future;
}

} // namespace

// The lock guards the process pointer, because isLoaded() reads it from other threads. The count
// of stale answers is otherwise used on the pool's thread alone, which is why transcribe() changes
// it without the lock.
struct SpeechEngine::State {
    Options options;
    mutable QMutex lock;
    std::unique_ptr<SpeechWorkerProcess> process;
    // Answers of cancelled transcriptions still to come before the next one.
    int staleAnswers = 0;

    bool loaded() const
    {
        QMutexLocker locker(&lock);
        return process != nullptr;
    }

    void end()
    {
        std::unique_ptr<SpeechWorkerProcess> ending;
        {
            QMutexLocker locker(&lock);
            ending = std::move(process);
            staleAnswers = 0;
        }
        // The process stops outside the lock; isLoaded() answers meanwhile.
        ending.reset();
    }

    // For failures after which the process is of no more use. It is ended first, so isLoaded() is
    // already false when the caller sees the error.
    [[noreturn]] void died(const QString& text)
    {
        end();
        throw SpeechError::message(text);
    }

    // The new process stays in a local variable until it has accepted the model. A throw on the
    // way destroys it, which stops the process, and the state remains unloaded.
    void load(const QString& folder)
    {
        // Comes before the folder is looked at: with a model loaded, even a folder without a model
        // succeeds here.
        if (loaded())
            return;
        // Throws for an unusable folder before a process has been started.
        const ModelFiles files = modelFiles(folder);
        QJsonObject request{
            {QStringLiteral("op"), QStringLiteral("load")},
            {QStringLiteral("tokens"), files.tokens},
            {QStringLiteral("threads"), options.threads},
            {QStringLiteral("debug"), options.debug ? 1 : 0},
        };
        // The keys sent tell the recognizer which kind of model it gets: three files for a
        // transducer, one for the other kind.
        if (files.isTransducer()) {
            request.insert(QStringLiteral("encoder"), files.encoder);
            request.insert(QStringLiteral("decoder"), files.decoder);
            request.insert(QStringLiteral("joiner"), files.joiner);
        } else {
            request.insert(QStringLiteral("model"), files.model);
        }
        auto started = std::make_unique<SpeechWorkerProcess>(options.worker, QStringList{options.runtimeLibrary},
                                                             options.diagnostics);
        // A recognizer may answer and end before the request is written in full; what it wrote
        // is still read before its end counts as a failure.
        started->send(QJsonDocument(request).toJson(QJsonDocument::Compact));
        QByteArray answer;
        // The token is a fresh one that no caller holds, so a load cannot be cancelled and waits
        // for an answer or the end of the process.
        if (started->receive(answer, CancellationToken()) != SpeechWorkerProcess::Wait::answered)
            throw SpeechError::message(l10n(u"The speech recognizer stopped while loading the model."));
        const QJsonObject reply = parsed(answer);
        // A missing "ok", or one that is not a boolean, reads as false and counts as a refusal.
        if (!reply.value(QStringLiteral("ok")).toBool())
            throw SpeechError::message(refusal(reply, l10n(u"The speech model cannot be loaded.")));
        QMutexLocker locker(&lock);
        process = std::move(started);
        staleAnswers = 0;
    }

    QString transcribe(const QString& audioFile, const CancellationToken& cancellation)
    {
        // The plain pointer stays valid after the lock is released, since the calls that could
        // reset it wait their turn on this same thread.
        SpeechWorkerProcess* worker = nullptr;
        {
            QMutexLocker locker(&lock);
            worker = process.get();
        }
        if (!worker)
            throw SpeechError::message(l10n(u"The speech model is not loaded."));
        const WaveFile wave = WaveFile::open(audioFile);
        const double duration = wave.duration();
        // The finiteness test is needed for NaN, which would slip through both comparisons.
        if (!std::isfinite(duration) || duration <= shortestSeconds || duration > longestSeconds)
            throw SpeechError::message(l10n(u"Record between 0.15 and 120 seconds."));
        // Nothing has been sent yet, so this way out leaves no answer to be dropped later.
        if (cancellation.isCancelled())
            throw SpeechCancelled();
        const std::vector<float> samples = wave.monoSamples();

        // Only this thread talks to the process; unload() runs on it as well.
        QByteArray answer;
        // Answers carry no number and are matched to requests by order alone. After one cancelled
        // call the count is 1: its answer is read here and dropped, the count falls to 0, and the
        // next answer belongs to this request. Without this the caller would get the text of the
        // cancelled recording.
        for (; staleAnswers > 0; --staleAnswers) {
            if (worker->receive(answer, CancellationToken()) != SpeechWorkerProcess::Wait::answered)
                died(l10n(u"The speech recognizer stopped unexpectedly."));
        }
        const QJsonObject request{{QStringLiteral("op"), QStringLiteral("transcribe")},
                                  {QStringLiteral("sampleRate"), wave.sampleRate()}};
        // Four bytes a sample: 121 s at 48 kHz is 5,808,000 samples or 23,232,000 bytes, well
        // below the protocol's frame limit.
        const QByteArray bytes(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(float)));
        // The request must go first, as the samples are a bare frame that only has meaning after
        // it. If either fails, the two sides may disagree on where the next frame begins, so the
        // process is given up.
        if (!worker->send(QJsonDocument(request).toJson(QJsonDocument::Compact)) || !worker->send(bytes))
            died(l10n(u"The speech recognizer stopped unexpectedly."));
        switch (worker->receive(answer, cancellation)) {
        case SpeechWorkerProcess::Wait::answered:
            break;
        case SpeechWorkerProcess::Wait::cancelled:
            // The recognizer finishes by itself; its answer is dropped before the next request.
            ++staleAnswers;
            throw SpeechCancelled();
        case SpeechWorkerProcess::Wait::ended:
            died(l10n(u"The speech recognizer stopped unexpectedly."));
        }
        // The answer has been read by now, so the count of stale answers must not be raised here.
        if (cancellation.isCancelled())
            throw SpeechCancelled();
        const QJsonObject reply = parsed(answer);
        // Tests for the key and not for its content: a recording without speech may give an empty
        // text, which is a result and no failure.
        if (!reply.contains(QStringLiteral("text")))
            throw SpeechError::message(refusal(reply, l10n(u"The speech recognizer gave no result.")));
        return reply.value(QStringLiteral("text")).toString().trimmed();
    }
};

SpeechEngine::SpeechEngine() : SpeechEngine(Options{}) {}

SpeechEngine::SpeechEngine(Options options)
    : m_state(std::make_shared<State>()), m_thread(std::make_unique<QThreadPool>())
{
    m_state->options = std::move(options);
    // A single thread is what keeps the calls in order and lets one job use the process without
    // guarding against another.
    m_thread->setMaxThreadCount(1);
    // A negative timeout keeps the idle thread from expiring between calls.
    m_thread->setExpiryTimeout(-1);
}

SpeechEngine::~SpeechEngine()
{
    // Also waits for the jobs still queued. Only then can the process be ended from this thread
    // without a job using it.
    m_thread->waitForDone();
    m_state->end();
}

int SpeechEngine::defaultThreads()
{
    // With 1 processor the half is 0 and is raised to 1; 6 give 3; 16 give 8, which is cut to 4.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

QString SpeechEngine::defaultWorker()
{
    return QDir(ProgramModule::folder()).filePath(workerName);
}

QString SpeechEngine::defaultRuntimeLibrary()
{
    return QDir(ProgramModule::folder()).filePath(runtimeName);
}

SpeechEngine::ModelFiles SpeechEngine::modelFiles(const QString& folder)
{
    const QDir dir(folder);
    ModelFiles files;
    if (QFileInfo(dir.filePath(QStringLiteral("tokens.txt"))).isFile())
        files.tokens = dir.filePath(QStringLiteral("tokens.txt"));
    const QString encoder = roleFile(dir, QStringLiteral("encoder"));
    const QString decoder = roleFile(dir, QStringLiteral("decoder"));
    const QString joiner = roleFile(dir, QStringLiteral("joiner"));
    // All three or none: with encoder and decoder but no joiner the fields stay empty,
    // isTransducer() is false and a "model" file is looked for instead.
    if (!encoder.isEmpty() && !decoder.isEmpty() && !joiner.isEmpty()) {
        files.encoder = encoder;
        files.decoder = decoder;
        files.joiner = joiner;
    } else {
        files.model = roleFile(dir, QStringLiteral("model"));
    }
    if (files.tokens.isEmpty() || (files.model.isEmpty() && !files.isTransducer()))
        throw SpeechError::message(l10n(u"The speech model folder holds no model the recognizer knows."));
    return files;
}

QFuture<void> SpeechEngine::load(const QString& folder, SpeechModelVariant)
{
    // The job holds its own reference to the state and a copy of the folder, as it may run after
    // this function has returned.
    return onThread<void>(*m_thread, [state = m_state, folder] { state->load(folder); });
}

QFuture<QString> SpeechEngine::transcribe(const QString& audioFile, const CancellationToken& cancellation)
{
    return onThread<QString>(*m_thread,
                             [state = m_state, audioFile, cancellation] { return state->transcribe(audioFile, cancellation); });
}

QFuture<void> SpeechEngine::unload()
{
    return onThread<void>(*m_thread, [state = m_state] { state->end(); });
}

bool SpeechEngine::isLoaded() const
{
    // Does not queue, so it answers during a long job; just after load() has returned its future
    // it can still be false.
    return m_state->loaded();
}

} // namespace kavel
