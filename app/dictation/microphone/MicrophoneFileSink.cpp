#include "dictation/microphone/MicrophoneFileSink.h"

#include "foundation/l10n/SystemErrorText.h"
#include "speech/SpeechError.h"

#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kavel {

namespace {

constexpr int waitingBlocks = 8;
constexpr int headerBytes = 44;
constexpr int drainPasses = 16;
constexpr std::size_t drainFrames = 1024;
// Samples are written to the file a second of audio at a time, and at the close.
constexpr std::int64_t flushFrames = MicrophoneFileSink::outputRate;

void putLe(unsigned char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The 44-byte header of 16-bit mono PCM at 16 kHz holding `dataBytes`.
std::vector<unsigned char> header(std::uint32_t dataBytes)
{
    std::vector<unsigned char> h(headerBytes);
    std::memcpy(h.data(), "RIFF", 4);
    putLe(h.data() + 4, 36 + dataBytes, 4);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    putLe(h.data() + 16, 16, 4);
    putLe(h.data() + 20, 1, 2);
    putLe(h.data() + 22, 1, 2);
    putLe(h.data() + 24, MicrophoneFileSink::outputRate, 4);
    putLe(h.data() + 28, MicrophoneFileSink::outputRate * 2, 4);
    putLe(h.data() + 32, 2, 2);
    putLe(h.data() + 34, 16, 2);
    std::memcpy(h.data() + 36, "data", 4);
    putLe(h.data() + 40, dataBytes, 4);
    return h;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

// The sink's own serial queue: a thread of its own runs what is handed over, one task after the
// other. A caller that waits for the queue anyway (a snapshot, the close) does not sleep until
// that thread has caught up: once no task is running it takes the queue's turn and runs what
// waits, in order, and then its own task, on its own thread, as a synchronous hop onto a serial
// queue may. So that the two do not take turns waking each other for every few blocks, the
// thread leaves fresh work a moment (2 ms) to such a caller, unless only one more block would
// find room: it steps in at once only where waiting longer could drop a block. Handing a block
// over never waits.
class MicrophoneFileSink::OwnQueue {
public:
    OwnQueue() : m_thread([this] { work(); }) {}
    ~OwnQueue()
    {
        {
            const std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    OwnQueue(const OwnQueue&) = delete;
    OwnQueue& operator=(const OwnQueue&) = delete;

    void async(std::function<void()> task)
    {
        bool wake = false;
        {
            const std::lock_guard guard(m_lock);
            m_tasks.push_back(std::move(task));
            wake = m_idle || m_tasks.size() >= pileUp;
            // One wake-up is enough for an idle thread, whatever follows before it runs.
            m_idle = false;
        }
        if (wake)
            m_wake.notify_one();
    }

    void sync(const std::function<void()>& task)
    {
        std::unique_lock guard(m_lock);
        m_turnFree.wait(guard, [this] { return !m_running; });
        m_running = true;
        while (!m_tasks.empty()) {
            std::function<void()> next = std::move(m_tasks.front());
            m_tasks.pop_front();
            guard.unlock();
            next();
            guard.lock();
        }
        guard.unlock();
        task();
        guard.lock();
        m_running = false;
        const bool more = !m_tasks.empty();
        guard.unlock();
        m_turnFree.notify_all();
        if (more)
            m_wake.notify_one();
    }

private:
    void work()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            if (m_tasks.empty()) {
                if (m_stopping)
                    return;
                // Until work is handed over or the queue stops; waking without either only
                // costs a moment below.
                m_idle = true;
                m_wake.wait(guard);
                m_idle = false;
            }
            // A caller about to wait for the queue runs what waits itself; the thread steps in
            // after a moment, or at once when blocks pile up. Woken from idle, it lets the moment
            // pass even when a caller has taken the work meanwhile: a caller that waits after
            // every block would otherwise wake it for each block, only for it to find nothing.
            if (!m_stopping && (m_tasks.size() < pileUp || m_running))
                m_wake.wait_for(guard, grace, [this] { return (m_tasks.size() >= pileUp && !m_running) || m_stopping; });
            if (m_tasks.empty() || (m_running && !m_stopping))
                continue;
            if (m_running) {
                m_turnFree.wait(guard, [this] { return !m_running; });
                continue;
            }
            m_running = true;
            std::function<void()> next = std::move(m_tasks.front());
            m_tasks.pop_front();
            guard.unlock();
            next();
            guard.lock();
            m_running = false;
            m_turnFree.notify_all();
        }
    }

    static constexpr std::size_t pileUp = waitingBlocks - 1;
    static constexpr std::chrono::milliseconds grace{2};

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_turnFree;
    std::deque<std::function<void()>> m_tasks;
    bool m_running = false;
    bool m_idle = false;
    bool m_stopping = false;
    std::thread m_thread;
};

// Everything the queue touches; only the queue touches it.
struct MicrophoneFileSink::Writer {
    int fd = -1;
    soxr_t resampler = nullptr;
    int inputRate = 0;
    std::int64_t maximumFrames = 0;
    QString overloadMessage;
    // Frames counted in `state` include those still waiting in `pcm`; `fileFrames` are on disk.
    MicrophoneSnapshot state;
    std::int64_t fileFrames = 0;
    bool hasInput = false;
    // Kept from block to block: the resampler's output and the samples not yet written.
    std::vector<float> resampled;
    std::vector<std::int16_t> pcm;

    ~Writer()
    {
        finish();
        if (resampler)
            soxr_delete(resampler);
    }

    void fail(const QString& text)
    {
        if (!state.failure)
            state.failure = text;
    }

    void write(const std::vector<float>& mono)
    {
        if (fd < 0 || state.failure || state.frames >= maximumFrames)
            return;
        const std::size_t frames = mono.size();
        const auto capacity = std::size_t(std::ceil(double(frames) * outputRate / inputRate)) + 64;
        if (resampled.size() < capacity)
            resampled.resize(capacity);
        hasInput = true;
        std::size_t used = 0;
        std::size_t produced = 0;
        if (const soxr_error_t error =
                soxr_process(resampler, mono.data(), frames, &used, resampled.data(), capacity, &produced)) {
            fail(QString::fromUtf8(error));
            return;
        }
        commit(resampled.data(), std::int64_t(produced));
    }

    void commit(const float* samples, std::int64_t frames)
    {
        if (fd < 0)
            return;
        frames = std::min(frames, maximumFrames - state.frames);
        if (frames <= 0)
            return;
        const std::size_t at = pcm.size();
        pcm.resize(at + std::size_t(frames));
        for (std::int64_t i = 0; i < frames; ++i) {
            // round(x * 32767), halves away from zero, on the clipped sample; exact in double.
            const double scaled = double(std::clamp(samples[i], -1.0F, 1.0F)) * 32767.0;
            pcm[at + std::size_t(i)] = std::int16_t(scaled + (scaled < 0 ? -0.5 : 0.5));
        }
        state.frames += frames;
        state.seconds = double(state.frames) / outputRate;
        state.level = level(samples, frames);
        if (pcm.size() >= std::size_t(flushFrames))
            flush();
    }

    // Writes the samples that wait. A failed write keeps the header's count at what is on disk.
    void flush()
    {
        if (fd < 0 || pcm.empty())
            return;
        if (writeAll(fd, pcm.data(), pcm.size() * sizeof(std::int16_t))) {
            fileFrames += std::int64_t(pcm.size());
        } else {
            fail(systemErrorText(errno));
            state.frames = fileFrames;
            state.seconds = double(state.frames) / outputRate;
        }
        pcm.clear();
    }

    void drain()
    {
        if (fd < 0 || !hasInput || state.failure)
            return;
        resampled.resize(std::max(resampled.size(), drainFrames));
        for (int pass = 0; pass < drainPasses && state.frames < maximumFrames; ++pass) {
            std::size_t produced = 0;
            // No input marks the end of the stream: the resampler gives what it holds back.
            if (const soxr_error_t error =
                    soxr_process(resampler, nullptr, 0, nullptr, resampled.data(), drainFrames, &produced)) {
                fail(QString::fromUtf8(error));
                return;
            }
            commit(resampled.data(), std::int64_t(produced));
            if (produced == 0)
                return;
        }
    }

    // Writes what waits, completes the header with the sizes on disk and closes the file.
    void finish()
    {
        if (fd < 0)
            return;
        flush();
        const std::vector<unsigned char> h = header(std::uint32_t(fileFrames * 2));
        if (::pwrite(fd, h.data(), h.size(), 0) != ssize_t(h.size()))
            fail(systemErrorText(errno));
        ::close(fd);
        fd = -1;
    }
};

MicrophoneFileSink::MicrophoneFileSink(const QString& path, InputFormat format, double maximumSeconds,
                                       QString overloadMessage, MicrophoneQueue queue)
    : m_writer(std::make_shared<Writer>()), m_slots(std::make_shared<QSemaphore>(waitingBlocks)), m_channels(format.channels)
{
    Writer& w = *m_writer;
    w.overloadMessage = std::move(overloadMessage);
    if (format.sampleRate <= 0 || format.channels <= 0)
        throw SpeechError::message(w.overloadMessage);
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    w.resampler = soxr_create(double(format.sampleRate), double(outputRate), 1, &error, &io, &quality, nullptr);
    if (error || !w.resampler)
        throw SpeechError::message(w.overloadMessage);
    w.inputRate = format.sampleRate;
    w.pcm.reserve(std::size_t(flushFrames) + drainFrames + 64);
    w.maximumFrames = std::int64_t(maximumSeconds * outputRate);

    w.fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (w.fd < 0)
        throw SpeechError::message(systemErrorText(errno));
    const std::vector<unsigned char> h = header(0);
    if (!writeAll(w.fd, h.data(), h.size())) {
        const QString text = systemErrorText(errno);
        ::close(w.fd);
        w.fd = -1;
        throw SpeechError::message(text);
    }

    if (queue) {
        m_queue = std::move(queue);
    } else {
        m_ownQueue = std::make_unique<OwnQueue>();
        m_queue = [own = m_ownQueue.get()](std::function<void()> task) { own->async(std::move(task)); };
    }
}

// The own queue runs what waits before its thread ends.
MicrophoneFileSink::~MicrophoneFileSink() = default;

void MicrophoneFileSink::append(const float* interleaved, std::int64_t frames)
{
    if (frames <= 0)
        return;
    const auto reportOverload = [this] {
        if (!m_overloadReported.exchange(true))
            m_queue([writer = m_writer] { writer->fail(writer->overloadMessage); });
    };
    if (!m_slots->tryAcquire(1)) {
        reportOverload();
        return;
    }
    // The copy for the queue is already one channel: the average of the block's channels, taken
    // while the block is at hand.
    std::vector<float> mono(static_cast<std::size_t>(frames));
    if (m_channels == 1) {
        std::copy(interleaved, interleaved + frames, mono.begin());
    } else if (m_channels == 2) {
        for (std::int64_t f = 0; f < frames; ++f)
            mono[std::size_t(f)] = (interleaved[2 * f] + interleaved[2 * f + 1]) * 0.5F;
    } else {
        for (std::int64_t f = 0; f < frames; ++f) {
            const float* frame = interleaved + f * m_channels;
            float sum = 0;
            for (int c = 0; c < m_channels; ++c)
                sum += frame[c];
            mono[std::size_t(f)] = sum / float(m_channels);
        }
    }
    m_queue([writer = m_writer, slots = m_slots, mono = std::move(mono)] {
        writer->write(mono);
        slots->release(1);
    });
}

MicrophoneSnapshot MicrophoneFileSink::waitFor(bool closing)
{
    MicrophoneSnapshot result;
    const auto read = [writer = m_writer, closing, &result] {
        if (closing) {
            writer->drain();
            writer->finish();
        }
        result = writer->state;
    };
    if (m_ownQueue) {
        m_ownQueue->sync(read);
        return result;
    }
    QSemaphore done;
    m_queue([&read, &done] {
        read();
        done.release(1);
    });
    done.acquire(1);
    return result;
}

MicrophoneSnapshot MicrophoneFileSink::snapshot()
{
    return waitFor(false);
}

MicrophoneSnapshot MicrophoneFileSink::close()
{
    return waitFor(true);
}

double MicrophoneFileSink::level(const float* samples, std::int64_t n)
{
    if (n <= 0)
        return 0;
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i)
        sum += double(samples[i]) * double(samples[i]);
    const double rms = std::sqrt(sum / double(n));
    const double decibels = 20.0 * std::log10(std::max(rms, 0.0001));
    return std::clamp((decibels + 60.0) / 60.0, 0.0, 1.0);
}

} // namespace kavel
