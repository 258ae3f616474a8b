#include "speech/WaveFile.h"

#include "speech/SpeechError.h"

#include "foundation/l10n/AppLocalization.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <limits>

namespace kavel {

namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

[[noreturn]] void unreadable()
{
    throw SpeechError::message(l10n(u"The recording cannot be read as audio."));
}

std::uint32_t le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[0] | u[1] << 8);
}

// One sample at `p` as a value in -1…1.
float sampleAt(const char* p, int bits, bool isFloat)
{
    if (isFloat) {
        if (bits == 32) {
            float value;
            std::memcpy(&value, p, 4);
            return value;
        }
        double value;
        std::memcpy(&value, p, 8);
        return float(value);
    }
    switch (bits) {
    case 8:
        return (float(static_cast<unsigned char>(*p)) - 128.0F) / 128.0F;
    case 16:
        return float(std::int16_t(le16(p))) / 32768.0F;
    case 24: {
        const std::int32_t value = std::int32_t(le32(p) << 8) >> 8;
        return float(value) / 8388608.0F;
    }
    default:
        return float(double(std::int32_t(le32(p))) / 2147483648.0);
    }
}

} // namespace

WaveFile WaveFile::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SpeechError::message(l10n(u"The recording cannot be opened: %@", {file.errorString()}));
    char riff[12];
    if (file.read(riff, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        unreadable();

    WaveFile wave;
    wave.m_path = path;
    bool haveFormat = false;
    for (;;) {
        char header[8];
        if (file.read(header, 8) != 8)
            unreadable();
        const std::uint32_t size = le32(header + 4);
        const qint64 body = file.pos();
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                unreadable();
            const QByteArray format = file.read(std::min<std::uint32_t>(size, 40));
            if (format.size() < 16)
                unreadable();
            std::uint16_t tag = le16(format.constData());
            wave.m_channels = le16(format.constData() + 2);
            wave.m_sampleRate = int(std::min<std::uint32_t>(le32(format.constData() + 4), 1u << 30));
            wave.m_bits = le16(format.constData() + 14);
            // The extensible format names the real one in the first two bytes of its subformat.
            if (tag == formatExtensible) {
                if (format.size() < 26)
                    unreadable();
                tag = le16(format.constData() + 24);
            }
            wave.m_float = tag == formatFloat;
            const bool knownPcm = tag == formatPcm && (wave.m_bits == 8 || wave.m_bits == 16 || wave.m_bits == 24 || wave.m_bits == 32);
            const bool knownFloat = tag == formatFloat && (wave.m_bits == 32 || wave.m_bits == 64);
            if ((!knownPcm && !knownFloat) || wave.m_channels < 1)
                unreadable();
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                unreadable();
            const std::int64_t frameBytes = std::int64_t(wave.m_channels) * (wave.m_bits / 8);
            // A size the file cannot hold (a stream still being written says 0xFFFFFFFF) counts
            // as what is there.
            const std::int64_t present = std::min<std::int64_t>(size, file.size() - body);
            wave.m_frames = present / frameBytes;
            wave.m_dataOffset = body;
            return wave;
        }
        // Chunks are padded to an even size.
        if (!file.seek(body + qint64(size) + (size & 1)))
            unreadable();
    }
}

double WaveFile::duration() const
{
    if (m_sampleRate == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return double(m_frames) / double(m_sampleRate);
}

std::vector<float> WaveFile::monoSamples() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_dataOffset))
        unreadable();
    const int sampleBytes = m_bits / 8;
    const qint64 frameBytes = qint64(m_channels) * sampleBytes;
    std::vector<float> mono;
    mono.reserve(std::size_t(m_frames));
    constexpr qint64 chunkFrames = 16384;
    for (std::int64_t done = 0; done < m_frames;) {
        const qint64 want = std::min<qint64>(chunkFrames, m_frames - done);
        const QByteArray chunk = file.read(want * frameBytes);
        const qint64 got = chunk.size() / frameBytes;
        if (got == 0)
            unreadable();
        for (qint64 f = 0; f < got; ++f) {
            const char* frame = chunk.constData() + f * frameBytes;
            float sum = 0;
            for (int c = 0; c < m_channels; ++c)
                sum += sampleAt(frame + c * sampleBytes, m_bits, m_float);
            mono.push_back(sum / float(m_channels));
        }
        done += got;
    }
    return mono;
}

} // namespace kavel
