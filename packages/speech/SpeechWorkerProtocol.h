#pragma once

// How the engine and its recognizer process talk: over one socket (the process's standard input
// and output), in frames of a 32-bit little-endian length followed by that many bytes. Requests
// and answers are JSON objects; the samples of a transcription follow their request as one frame
// of 32-bit floats.
//
//   {"op":"load","tokens":…,"model"|"encoder","decoder","joiner":…,"threads":n,"debug":0|1}
//       -> {"ok":true} or {"error":text}
//   {"op":"transcribe","sampleRate":r} + samples -> {"text":…} or {"error":text}
//
// The process refuses a library of another version before anything else, ends when its input
// closes, and writes nothing but frames to its output.
#include <QByteArray>

#include <cstdint>
#include <optional>

namespace kavel::SpeechWorkerProtocol {

// Frames larger than this are refused: 121 s of float samples at up to 384 kHz and then some.
inline constexpr std::uint32_t frameLimit = 256u << 20;

// Blocking; false when the other end is gone.
bool writeFrame(int fd, const QByteArray& bytes);
// Blocking; none at the end of the input, when the other end is gone or for an oversized frame.
std::optional<QByteArray> readFrame(int fd);
// Reads exactly `size` bytes; false at the end of the input.
bool readExactly(int fd, char* data, std::size_t size);

} // namespace kavel::SpeechWorkerProtocol
