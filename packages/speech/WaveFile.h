#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kavel {

// A RIFF/WAVE recording as the engine takes it: integer PCM of 8, 16, 24 or 32 bits or 32- or
// 64-bit floats, plain or in the extensible format, any number of channels; chunks other than
// "fmt " and "data" are skipped.
class WaveFile {
public:
    // Reads the format and finds the samples. Throws SpeechError when the file cannot be opened or
    // is not such a recording.
    static WaveFile open(const QString& path);

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    std::int64_t frames() const { return m_frames; }
    // Frames over the sample rate; not a number or infinite for a rate of 0.
    double duration() const;
    // Every frame as one value in -1…1, the channels averaged.
    std::vector<float> monoSamples() const;

private:
    QString m_path;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bits = 0;
    bool m_float = false;
    std::int64_t m_frames = 0;
    std::int64_t m_dataOffset = 0;
};

} // namespace kavel
