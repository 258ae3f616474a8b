#pragma once

#include "foundation/core/Json.h"
#include "speech/SpeechError.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <QFile>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <exception>
#include <vector>

namespace kavel::test {

// How a future ended, as one text: "ok", the SpeechError's text, "cancelled", "json" or the name
// of another error. Waits for it.
template <typename T>
QString speechOutcome(QFuture<T> future)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
        return QStringLiteral("ok");
    } catch (const SpeechError& error) {
        return error.description();
    } catch (const SpeechCancelled&) {
        return QStringLiteral("cancelled");
    } catch (const json::JsonFormatError&) {
        return QStringLiteral("json");
    } catch (const std::exception& error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
}

// Polls `condition` until it holds or `milliseconds` pass.
template <typename Condition>
bool waitUntil(Condition condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

inline void appendLe(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A WAV file of 16-bit samples (interleaved when several channels), as recorders write it.
inline QByteArray pcm16Wave(int sampleRate, int channels, const std::vector<std::int16_t>& samples)
{
    QByteArray data;
    for (const std::int16_t sample : samples)
        appendLe(data, std::uint16_t(sample), 2);
    QByteArray out = "RIFF";
    appendLe(out, std::uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    appendLe(out, 16, 4);
    appendLe(out, 1, 2);
    appendLe(out, std::uint32_t(channels), 2);
    appendLe(out, std::uint32_t(sampleRate), 4);
    appendLe(out, std::uint32_t(sampleRate * channels * 2), 4);
    appendLe(out, std::uint32_t(channels * 2), 2);
    appendLe(out, 16, 2);
    out += "data";
    appendLe(out, std::uint32_t(data.size()), 4);
    return out + data;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kavel::test
