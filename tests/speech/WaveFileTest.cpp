/*
 * Builds WAV files byte by byte and checks how WaveFile opens, measures and mixes them down to
 * mono. The helpers nest from the inside out: sample bytes go into a chunk, chunks into a RIFF
 * container, and the container into a temporary file, because WaveFile::open takes a path. One
 * test expects exact rates, frame counts, durations and samples; the other expects SpeechError for
 * bytes that are no usable recording.
 */
#include "speech/WaveFile.h"

#include "SpeechTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::appendLe;

QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray out(id, 4);
    appendLe(out, std::uint32_t(body.size()), 4);
    out += body;
    // The size field above holds the unpadded length; the pad byte only brings the next chunk to
    // an even offset. "odd" is written as size 3 and four body bytes.
    if (body.size() % 2)
        out += '\0';
    return out;
}

QByteArray riff(const QByteArray& chunks)
{
    QByteArray out = "RIFF";
    // The RIFF size counts the four bytes of "WAVE" but not the eight bytes of tag and size before
    // it.
    appendLe(out, std::uint32_t(4 + chunks.size()), 4);
    return out + "WAVE" + chunks;
}

QByteArray format(std::uint16_t tag, int channels, int rate, int bits, std::optional<std::uint16_t> subformat = std::nullopt)
{
    QByteArray body;
    appendLe(body, tag, 2);
    appendLe(body, std::uint32_t(channels), 2);
    appendLe(body, std::uint32_t(rate), 4);
    appendLe(body, std::uint32_t(rate * channels * bits / 8), 4);
    appendLe(body, std::uint32_t(channels * bits / 8), 2);
    appendLe(body, std::uint32_t(bits), 2);
    if (subformat) {
        // The extension announces 22 bytes, and the lines below write them: 2 for the valid bits,
        // 4 for the channel mask and 16 for the subformat (2 + 14).
        appendLe(body, 22, 2);
        appendLe(body, std::uint32_t(bits), 2);
        appendLe(body, 0, 4);
        appendLe(body, *subformat, 2);
        body += QByteArray(14, '\0');
    }
    return chunk("fmt ", body);
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int value : values)
        out.append(char(value));
    return out;
}

QByteArray floats(const std::vector<float>& values)
{
    QByteArray out(qsizetype(values.size() * 4), Qt::Uninitialized);
    std::memcpy(out.data(), values.data(), values.size() * 4);
    return out;
}

TEST(WaveFile, ReadsTheFormatsRecordersWriteAndSkipsOtherChunks)
{
    QTemporaryDir dir;
    QByteArray pcm24;
    // Full scale is 2^23, so 4194304 reads as 0.5 and -8388608 as -1. Writing three bytes drops
    // the sign extension above bit 23.
    for (const std::int32_t value : {4194304, -8388608})
        appendLe(pcm24, std::uint32_t(value), 3);
    // Channels are averaged: the stereo frames (0.5, -0.5) and (1, 0) become 0 and 0.5. In 16 bits
    // 0x4000 is 16384 of 32768, again 0.5.
    const struct {
        const char* name;
        QByteArray bytes;
        int rate;
        std::vector<float> mono;
    } rows[] = {
        {"float, extensible, after an odd-sized list", riff(chunk("LIST", "odd") + format(0xFFFE, 2, 48000, 32, 3)
                                                              + chunk("data", floats({0.5F, -0.5F, 1.0F, 0.0F}))),
         48000, {0.0F, 0.5F}},
        {"16-bit with a fact chunk", riff(format(1, 1, 16000, 16) + chunk("fact", "abcd") + chunk("data", bytesOf({0x00, 0x40, 0x00, 0xC0}))),
         16000, {0.5F, -0.5F}},
        {"24-bit", riff(format(1, 1, 8000, 24) + chunk("data", pcm24)), 8000, {0.5F, -1.0F}},
        // A data size past the end (a recording cut off) counts what is there.
        {"cut short", riff(format(1, 1, 16000, 16) + "data" + bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x40})), 16000, {0.5F}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(test::writeFile(path, row.bytes));
        const WaveFile wave = WaveFile::open(path);
        EXPECT_EQ(wave.sampleRate(), row.rate);
        EXPECT_EQ(wave.frames(), std::int64_t(row.mono.size()));
        EXPECT_DOUBLE_EQ(wave.duration(), double(row.mono.size()) / row.rate);
        EXPECT_EQ(wave.monoSamples(), row.mono);
    }
}

TEST(WaveFile, RefusesWhatIsNoRecording)
{
    QTemporaryDir dir;
    const QByteArray data = chunk("data", bytesOf({0x00, 0x40}));
    // Apart from the empty file, each row departs from a readable file in one point, so a refusal
    // can be traced to that point.
    const QByteArray rows[] = {
        QByteArray("RIFF\x04\0\0\0WAVE", 12),        // no chunk at all
        riff(data),                                   // samples before any format
        riff(format(2, 1, 16000, 4) + data),          // a compressed format
        riff(format(1, 0, 16000, 16) + data),         // no channel
        riff(format(3, 1, 16000, 16) + data),         // 16-bit floats
        QByteArray(QByteArray("RIFX") + riff(data).mid(4)), // big-endian
        QByteArray(),
    };
    for (const QByteArray& bytes : rows) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(test::writeFile(path, bytes));
        EXPECT_THROW(WaveFile::open(path), SpeechError) << bytes.toHex().toStdString();
    }
    // A rate of 0 opens, and its length is no number.
    const QString path = QDir(dir.path()).filePath(QStringLiteral("zero.wav"));
    // One frame over a rate of 0 would divide to infinity; the duration has to be NaN instead.
    ASSERT_TRUE(test::writeFile(path, riff(format(1, 1, 0, 16) + data)));
    EXPECT_TRUE(std::isnan(WaveFile::open(path).duration()));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
