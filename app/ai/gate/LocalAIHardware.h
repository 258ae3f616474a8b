#pragma once

#include <QString>

#include <cstdint>

namespace kavel {

// The processor and memory of this computer, and whether the on-device text model may run on
// it: the runtime's CPU kernels need an x86-64 processor with AVX2 and FMA, and the model with
// its context needs at least 16 GiB of memory.
struct LocalAIHardware {
    static constexpr std::uint64_t requiredMemoryBytes = 17'179'869'184; // 16 GiB

    // The processor's name as the kernel reports it ("model name"); empty when unreadable.
    QString chip;
    std::uint64_t memoryBytes = 0;
    // Whether the processor runs AVX2 and FMA instructions.
    bool vectorExtensions = false;

    // Reads all three from the system each time it is asked.
    static LocalAIHardware current();
    // The processor name in a /proc/cpuinfo text: the first "model name" line's value, trimmed.
    static QString chipName(const QByteArray& cpuinfo);

    bool supported() const { return vectorExtensions && memoryBytes >= requiredMemoryBytes; }

    friend bool operator==(const LocalAIHardware&, const LocalAIHardware&) = default;
};

} // namespace kavel
