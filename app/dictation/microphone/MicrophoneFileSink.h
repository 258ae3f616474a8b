#pragma once

#include "dictation/microphone/MicrophoneQueueOperation.h"
#include "dictation/microphone/MicrophoneSnapshot.h"

#include <QSemaphore>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace kavel {

// Turns the blocks of one recording into the dictation file: each block of interleaved float
// samples at the device's rate is averaged to one channel, resampled to 16 kHz and written as
// 16-bit samples to a WAV file, up to a maximum length. The writing happens on a queue of the
// sink's own behind at most 8 waiting blocks, so the capture side never waits for the disk; a
// block that finds no room is dropped and fails the recording.
class MicrophoneFileSink {
public:
    static constexpr int outputRate = 16000;

    struct InputFormat {
        int sampleRate = 0;
        int channels = 0;
    };

    // Creates the file (new, owner-only, never through a link). Throws SpeechError: with
    // `overloadMessage` when the format cannot be converted (no file is made), with the system's
    // text when the file cannot be created. `queue` runs the writing; by default a thread of the
    // sink's own.
    MicrophoneFileSink(const QString& path, InputFormat format, double maximumSeconds, QString overloadMessage,
                       MicrophoneQueue queue = nullptr);
    // Closes the file when close() was not called.
    ~MicrophoneFileSink();
    MicrophoneFileSink(const MicrophoneFileSink&) = delete;
    MicrophoneFileSink& operator=(const MicrophoneFileSink&) = delete;

    // Copies the block and hands it to the queue; never waits.
    void append(const float* interleaved, std::int64_t frames);
    // Waits for the writes handed over so far.
    MicrophoneSnapshot snapshot();
    // Drains the resampler, completes the header and closes the file; later appends write nothing.
    MicrophoneSnapshot close();

    // The level of n samples: their root mean square in decibels, -60…0 dBFS mapped onto 0…1.
    static double level(const float* samples, std::int64_t n);

private:
    struct Writer;
    class OwnQueue;
    MicrophoneSnapshot waitFor(bool closing);

    std::shared_ptr<Writer> m_writer;
    std::unique_ptr<OwnQueue> m_ownQueue;
    MicrophoneQueue m_queue;
    std::shared_ptr<QSemaphore> m_slots;
    std::atomic<bool> m_overloadReported = false;
    int m_channels = 0;
};

} // namespace kavel
