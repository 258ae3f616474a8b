#pragma once

// How the engine and its recognizer process talk: over one socket (the process's standard input
// and output), in frames of a 32-bit little-endian length followed by that many bytes. Requests
// and answers are JSON objects; the samples of a transcription follow their request as one frame
// of 32-bit floats.
//
//   {"op":"load","tokens":…,"model"|"encoder","decoder","joiner":…,"threads":n,"debug":0|1}
//       -> {"ok":true} or {"error":reason}
//   {"op":"transcribe","sampleRate":r} + samples -> {"text":…} or {"error":reason}
//
// A refusal names its reason, one of those below, and the engine words it for the user; a refused
// runtime adds a "detail" in the process's own words. The process refuses a library of another
// version before anything else, ends when its input closes, and writes nothing but frames to its
// output.
#include <QByteArray>

#include <cstdint>
#include <optional>

namespace kavel::SpeechWorkerProtocol {

// The runtime library is missing, of another version or lacks a function.
inline constexpr char runtimeRefused[] = "runtime";
// No recognizer could be built from the model's files.
inline constexpr char modelRefused[] = "model";
// The recognizer took no stream for the samples.
inline constexpr char audioRefused[] = "audio";
// The recognizer's result could not be read.
inline constexpr char noResult[] = "result";
// A transcription came before any load.
inline constexpr char notLoaded[] = "unloaded";
inline constexpr char unknownRequest[] = "request";

// Frames larger than this are refused: 121 s of float samples at up to 384 kHz and then some.
inline constexpr std::uint32_t frameLimit = 256u << 20;

// Blocking; false when the other end is gone.
bool writeFrame(int fd, const QByteArray& bytes);
// Blocking; none at the end of the input, when the other end is gone or for an oversized frame.
std::optional<QByteArray> readFrame(int fd);
// Reads exactly `size` bytes; false at the end of the input.
bool readExactly(int fd, char* data, std::size_t size);

} // namespace kavel::SpeechWorkerProtocol
