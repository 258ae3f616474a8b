#include "dictation/microphone/MicrophoneFileSink.h"

#include "speech/SpeechError.h"

#include <QThreadPool>

#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kavel {

namespace {

constexpr int waitingBlocks = 8;
constexpr int headerBytes = 44;
constexpr int drainPasses = 16;
constexpr std::size_t drainFrames = 1024;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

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

// Everything the queue touches; only the queue touches it.
struct MicrophoneFileSink::Writer {
    int fd = -1;
    soxr_t resampler = nullptr;
    int inputRate = 0;
    int channels = 0;
    std::int64_t maximumFrames = 0;
    QString overloadMessage;
    MicrophoneSnapshot state;
    bool hasInput = false;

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

    void write(const std::vector<float>& interleaved)
    {
        if (fd < 0 || state.failure || state.frames >= maximumFrames)
            return;
        const std::size_t frames = interleaved.size() / std::size_t(channels);
        std::vector<float> mono(frames);
        for (std::size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += interleaved[f * std::size_t(channels) + std::size_t(c)];
            mono[f] = sum / float(channels);
        }
        const auto capacity = std::size_t(std::ceil(double(frames) * outputRate / inputRate)) + 64;
        std::vector<float> out(capacity);
        hasInput = true;
        std::size_t used = 0;
        std::size_t produced = 0;
        if (const soxr_error_t error = soxr_process(resampler, mono.data(), frames, &used, out.data(), capacity, &produced)) {
            fail(QString::fromUtf8(error));
            return;
        }
        commit(out.data(), std::int64_t(produced));
    }

    void commit(const float* samples, std::int64_t frames)
    {
        if (fd < 0)
            return;
        frames = std::min(frames, maximumFrames - state.frames);
        if (frames <= 0)
            return;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(frames));
        for (std::int64_t i = 0; i < frames; ++i)
            pcm[std::size_t(i)] = std::int16_t(std::lround(std::clamp(samples[i], -1.0F, 1.0F) * 32767.0F));
        if (!writeAll(fd, pcm.data(), pcm.size() * sizeof(std::int16_t))) {
            fail(systemError());
            return;
        }
        state.frames += frames;
        state.seconds = double(state.frames) / outputRate;
        state.level = level(samples, frames);
    }

    void drain()
    {
        if (fd < 0 || !hasInput || state.failure)
            return;
        for (int pass = 0; pass < drainPasses && state.frames < maximumFrames; ++pass) {
            std::vector<float> out(drainFrames);
            std::size_t produced = 0;
            // No input marks the end of the stream: the resampler gives what it holds back.
            if (const soxr_error_t error = soxr_process(resampler, nullptr, 0, nullptr, out.data(), drainFrames, &produced)) {
                fail(QString::fromUtf8(error));
                return;
            }
            commit(out.data(), std::int64_t(produced));
            if (produced == 0)
                return;
        }
    }

    // Completes the header with the sizes written and closes the file.
    void finish()
    {
        if (fd < 0)
            return;
        const std::vector<unsigned char> h = header(std::uint32_t(state.frames * 2));
        if (::pwrite(fd, h.data(), h.size(), 0) != ssize_t(h.size()))
            fail(systemError());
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
    w.channels = format.channels;
    w.maximumFrames = std::int64_t(maximumSeconds * outputRate);

    w.fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (w.fd < 0)
        throw SpeechError::message(systemError());
    const std::vector<unsigned char> h = header(0);
    if (!writeAll(w.fd, h.data(), h.size())) {
        const QString text = systemError();
        ::close(w.fd);
        w.fd = -1;
        throw SpeechError::message(text);
    }

    if (queue) {
        m_queue = std::move(queue);
    } else {
        m_ownQueue = std::make_unique<QThreadPool>();
        m_ownQueue->setMaxThreadCount(1);
        m_ownQueue->setObjectName(QStringLiteral("KavelWorklog.microphone.file"));
        m_queue = [pool = m_ownQueue.get()](std::function<void()> task) { pool->start(std::move(task)); };
    }
}

MicrophoneFileSink::~MicrophoneFileSink()
{
    if (m_ownQueue)
        m_ownQueue->waitForDone();
}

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
    std::vector<float> copy(interleaved, interleaved + frames * m_channels);
    m_queue([writer = m_writer, slots = m_slots, copy = std::move(copy)] {
        writer->write(copy);
        slots->release(1);
    });
}

MicrophoneSnapshot MicrophoneFileSink::waitFor(bool closing)
{
    QSemaphore done;
    MicrophoneSnapshot result;
    m_queue([writer = m_writer, closing, &done, &result] {
        if (closing) {
            writer->drain();
            writer->finish();
        }
        result = writer->state;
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
