#include "dictation/capture/MicrophoneCaptureSession.h"

#include "dictation/microphone/MicrophoneFileSink.h"
#include "dictation/microphone/MicrophoneInventory.h"
#include "dictation/microphone/MicrophoneSourceWatch.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechError.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kavel {

namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 5s;
constexpr auto stopTimeout = 5s;
// The largest block taken from the source at once.
constexpr std::int64_t largestBlock = 131072;
// How long a session that goes away waits for its capture thread before it leaves the rest to a
// helper: long enough for a close or a cancellation, short enough not to stall the caller when
// the platform blocks the thread.
constexpr unsigned long farewellMs = 500;
// How long the application's end waits for the capture threads of sessions that went away.
constexpr auto lastFarewell = 3s;

} // namespace

struct MicrophoneCaptureSession::Core {
    // Shared with the caller's thread.
    mutable QMutex lock;
    MicrophoneSnapshot value;
    bool cancelled = false;

    // Set at creation.
    QString path;
    double maximumSeconds = 0;
    QString failureMessage;
    QString disconnectedMessage;
    QString startupTimeoutMessage;
    QString stopTimeoutMessage;
    QThread thread;
    QObject* worker = nullptr;

    // Only on the capture thread.
    QString deviceID;
    QAudioSource* source = nullptr;
    QIODevice* input = nullptr;
    std::unique_ptr<MicrophoneFileSink> sink;
    std::unique_ptr<MicrophoneSourceWatch> watch;
    std::optional<QString> failure;
    bool closed = false;
    int channels = 0;
    int sampleRate = 0;
    QByteArray pending;

    bool isCancelled() const
    {
        QMutexLocker locker(&lock);
        return cancelled;
    }

    void publish(const MicrophoneSnapshot& snapshot)
    {
        QMutexLocker locker(&lock);
        value = snapshot;
    }

    void fail(const QString& text)
    {
        failure = text;
        QMutexLocker locker(&lock);
        value.failure = text;
    }

    MicrophoneQueue queue()
    {
        return [worker = worker](std::function<void()> task) {
            QMetaObject::invokeMethod(worker, std::move(task), Qt::QueuedConnection);
        };
    }

    void setUp(const std::shared_ptr<Core>& self)
    {
        if (isCancelled())
            throw SpeechCancelled();
        const QList<QAudioDevice> devices = QMediaDevices::audioInputs();
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const QAudioDevice& device) { return device.id() == deviceID.toUtf8(); });
        if (found == devices.end() || found->isNull())
            throw SpeechError::message(
                l10n(u"Das gewählte Mikrofon ist nicht verfügbar. Verbinde es erneut oder wähle eine andere Quelle."));
        QAudioFormat format = found->preferredFormat();
        format.setSampleFormat(QAudioFormat::Float);
        if (format.sampleRate() <= 0 || format.channelCount() <= 0)
            throw SpeechError::message(l10n(u"Das gewählte Mikrofon liefert kein gültiges Audioformat."));
        if (isCancelled())
            throw SpeechCancelled();

        source = new QAudioSource(*found, format, worker);
        channels = format.channelCount();
        sampleRate = format.sampleRate();
        // Qt replaces a source that goes away by another one without a word; the sound server
        // tells, and the recording fails instead.
        watch = std::make_unique<MicrophoneSourceWatch>([weak = std::weak_ptr<Core>(self)] {
            if (const std::shared_ptr<Core> core = weak.lock())
                core->queue()([core] { core->checkSourcePresent(); });
        });
        watch->waitForFirstAnswer();
        QObject::connect(source, &QAudioSource::stateChanged, worker, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && source && source->error() != QAudio::NoError)
                reportFailure(false);
        });
        // The watch waits for the server; a start given up meanwhile opens no stream. Besides
        // being a recording nobody asked for, such a stream would keep the source running: Qt's
        // audio waits for a new stream until the server reports a change of the source or sends
        // audio, and a second stream on a running, silent source brings neither, so the next
        // session's start would wait for ever.
        if (isCancelled())
            throw SpeechCancelled();
        input = source->start();
        if (isCancelled())
            throw SpeechCancelled();
        if (!input || source->error() != QAudio::NoError)
            throw SpeechError::message(failureMessage);
        QObject::connect(input, &QIODevice::readyRead, worker, [this] { take(); });
    }

    void checkSourcePresent()
    {
        if (closed || isCancelled() || failure)
            return;
        const MicrophoneInventory inventory = MicrophoneInventory::system();
        const bool present = std::any_of(inventory.sources.begin(), inventory.sources.end(),
                                         [&](const MicrophoneSource& s) { return s.id == deviceID; });
        if (!present)
            reportFailure(true);
    }

    void reportFailure(bool disconnected)
    {
        if (closed || isCancelled())
            return;
        fail(disconnected ? disconnectedMessage : failureMessage);
    }

    void take()
    {
        if (!input)
            return;
        pending += input->readAll();
        if (closed || isCancelled() || failure)
            return;
        const qsizetype frameBytes = qsizetype(channels) * qsizetype(sizeof(float));
        while (pending.size() >= frameBytes) {
            const std::int64_t frames = std::min<std::int64_t>(pending.size() / frameBytes, largestBlock);
            try {
                if (!sink)
                    sink = std::make_unique<MicrophoneFileSink>(path, MicrophoneFileSink::InputFormat{sampleRate, channels},
                                                                maximumSeconds, failureMessage);
                sink->append(reinterpret_cast<const float*>(pending.constData()), frames);
                publish(sink->snapshot());
            } catch (const SpeechError& error) {
                fail(error.description());
                return;
            }
            pending.remove(0, frames * frameBytes);
        }
    }

    MicrophoneSnapshot closeOnQueue()
    {
        if (closed) {
            QMutexLocker locker(&lock);
            return value;
        }
        // What the source still holds belongs to the recording.
        take();
        closed = true;
        watch.reset();
        if (source) {
            source->stop();
            delete source;
            source = nullptr;
            input = nullptr;
        }
        MicrophoneSnapshot snapshot = sink ? sink->close() : MicrophoneSnapshot{};
        sink.reset();
        if (failure)
            snapshot.failure = failure;
        publish(snapshot);
        return snapshot;
    }
};

namespace {

// The sessions that went away while the platform still blocked their capture thread. Each one's
// state goes once its thread has ended. Qt's audio tears the sound library down when the process
// exits, and a capture thread still inside it then aborts the process; so the application's end
// waits for these threads, a bounded time, and if one is still held the process ends at once,
// without the exit's clean-up.
class Farewells {
public:
    using Farewell = std::function<void(const std::shared_ptr<MicrophoneCaptureSession::Core>&)>;

    static Farewells& shared()
    {
        // Never destroyed: a helper may still be waiting while the process exits.
        static Farewells* const farewells = new Farewells;
        return *farewells;
    }

    void keep(std::shared_ptr<MicrophoneCaptureSession::Core> core, Farewell farewell)
    {
        {
            const std::lock_guard guard(m_lock);
            if (!m_awaited) {
                qAddPostRoutine(&Farewells::atApplicationEnd);
                m_awaited = true;
            }
            ++m_pending;
        }
        std::thread([this, core = std::move(core), farewell = std::move(farewell)]() mutable {
            core->thread.wait();
            farewell(core);
            core.reset();
            {
                const std::lock_guard guard(m_lock);
                --m_pending;
            }
            m_ended.notify_all();
        }).detach();
    }

private:
    static void atApplicationEnd() { shared().awaitAll(); }

    void awaitAll()
    {
        std::unique_lock guard(m_lock);
        m_awaited = false;
        if (m_ended.wait_for(guard, lastFarewell, [this] { return m_pending == 0; }))
            return;
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }

    std::mutex m_lock;
    std::condition_variable m_ended;
    int m_pending = 0;
    bool m_awaited = false;
};

} // namespace

MicrophoneCaptureSession::MicrophoneCaptureSession(QString path, double maximumSeconds) : m_core(std::make_shared<Core>())
{
    Core& core = *m_core;
    core.path = std::move(path);
    core.maximumSeconds = maximumSeconds;
    core.failureMessage = l10n(u"Die Mikrofonaufnahme ist fehlgeschlagen. Bitte versuche es erneut.");
    core.disconnectedMessage =
        l10n(u"Das Mikrofon wurde während der Aufnahme geändert oder getrennt. Bitte starte die Aufnahme erneut.");
    core.startupTimeoutMessage =
        l10n(u"Das Mikrofon reagiert beim Start nicht rechtzeitig. Wähle ein anderes Mikrofon und versuche es erneut.");
    core.stopTimeoutMessage = l10n(
        u"Das Mikrofon reagiert beim Beenden nicht rechtzeitig. Die Aufnahme wurde nicht verarbeitet. Versuche ein anderes Mikrofon.");
    core.thread.setObjectName(QStringLiteral("KavelWorklog.microphone.capture"));
    core.worker = new QObject;
    core.worker->moveToThread(&core.thread);
    core.thread.start();
}

MicrophoneCaptureSession::~MicrophoneCaptureSession()
{
    const std::shared_ptr<Core> core = m_core;
    // Whatever is queued runs first; then the session closes and the thread ends.
    core->queue()([core] {
        core->closeOnQueue();
        core->thread.quit();
    });
    const auto farewell = [](const std::shared_ptr<Core>& ended) {
        delete ended->worker;
        ended->worker = nullptr;
    };
    if (core->thread.wait(farewellMs)) {
        farewell(core);
        return;
    }
    // The platform still blocks the thread (a stop or start that timed out): the queued clean-up
    // still runs, and the session's state goes only after the thread has ended, without holding
    // up the caller.
    Farewells::shared().keep(core, farewell);
}

namespace {

// Marks the session cancelled at once and deletes its file once the capture thread is free.
void cancelSession(const std::shared_ptr<MicrophoneCaptureSession::Core>& core);

} // namespace

QFuture<void> MicrophoneCaptureSession::start(const QString& deviceID)
{
    const std::shared_ptr<Core> core = m_core;
    return MicrophoneQueueOperation<void>::run(
               core->queue(), startTimeout, core->startupTimeoutMessage,
               [core, deviceID] {
                   core->deviceID = deviceID;
                   core->setUp(core);
               },
               {})
        .then([core](QFuture<void> started) {
            try {
                started.waitForFinished();
            } catch (...) {
                cancelSession(core);
                throw;
            }
        });
}

QFuture<MicrophoneSnapshot> MicrophoneCaptureSession::close()
{
    const std::shared_ptr<Core> core = m_core;
    return MicrophoneQueueOperation<MicrophoneSnapshot>::run(
               core->queue(), stopTimeout, core->stopTimeoutMessage, [core] { return core->closeOnQueue(); }, {})
        .then([core](QFuture<MicrophoneSnapshot> closed) {
            try {
                return closed.result();
            } catch (...) {
                cancelSession(core);
                throw;
            }
        });
}

void MicrophoneCaptureSession::cancel()
{
    cancelSession(m_core);
}

MicrophoneSnapshot MicrophoneCaptureSession::snapshot() const
{
    QMutexLocker locker(&m_core->lock);
    return m_core->value;
}

namespace {

void cancelSession(const std::shared_ptr<MicrophoneCaptureSession::Core>& core)
{
    {
        QMutexLocker locker(&core->lock);
        if (core->cancelled)
            return;
        core->cancelled = true;
    }
    core->queue()([core] {
        core->closeOnQueue();
        QFile::remove(core->path);
    });
}

} // namespace

} // namespace kavel
