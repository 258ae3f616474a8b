#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kavel {

// The state of one recording: how much audio the file holds, how loud the last written part was
// (0 at -60 dBFS and below, 1 at 0 dBFS) and the first failure, already rendered.
struct MicrophoneSnapshot {
    double seconds = 0;
    double level = 0;
    std::int64_t frames = 0;
    std::optional<QString> failure{};

    friend bool operator==(const MicrophoneSnapshot&, const MicrophoneSnapshot&) = default;
};

} // namespace kavel
