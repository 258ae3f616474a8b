#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace kavel {

// One input the user can record from: the sound server's capture source.
struct MicrophoneSource {
    // The source's index on the sound server plus one, so that 0 stands for none.
    std::uint32_t deviceID = 0;
    // The source's name: stable across restarts, the value a choice is stored as.
    QString id;
    // Its description, as the desktop shows it.
    QString name;
    // The device says it is built into the machine.
    bool isBuiltIn = false;

    friend bool operator==(const MicrophoneSource&, const MicrophoneSource&) = default;
};

// The inputs of the machine, by name, and which one is the default input (0: none).
struct MicrophoneInventory {
    std::vector<MicrophoneSource> sources;
    std::uint32_t defaultDeviceID = 0;

    // Asks the sound server (PulseAudio, or PipeWire's server for it) for its capture sources,
    // leaving out the monitors of outputs. Blocks while the server answers, so it runs on the
    // microphone's inventory queue. Never fails: without a server the inventory is empty. Part of
    // the audio module: the program reaches it through MicrophoneSystem.
    static MicrophoneInventory system();
    // Natural, case-insensitive order of names ("Mic 2" before "Mic 10"), stable.
    static void sortByName(std::vector<MicrophoneSource>& sources);

    friend bool operator==(const MicrophoneInventory&, const MicrophoneInventory&) = default;
};

} // namespace kavel
