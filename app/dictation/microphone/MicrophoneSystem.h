#pragma once

#include "dictation/microphone/MicrophoneInventory.h"

#include <functional>
#include <QString>

#include <memory>

namespace kavel {

class MicrophoneRecording;

// The machine's sound: the sound server's inputs, the watch of their changes and the recorder.
// It lives in the program's audio module (the sound server's client library, Qt's audio and the
// resampler), which is opened on first use, so a start that never dictates maps none of them.
class MicrophoneSystem {
public:
    virtual ~MicrophoneSystem() = default;

    // The sound server's inputs; blocks while the server answers. Never fails: without a server
    // the inventory is empty.
    virtual MicrophoneInventory inventory() = 0;
    // Calls `changed` on a thread of its own whenever the inputs may have changed, for as long as
    // the returned owner lives; waits for nothing.
    virtual std::shared_ptr<void> watchSources(std::function<void()> changed) = 0;
    // A new recorder, used on the GUI thread.
    virtual std::shared_ptr<MicrophoneRecording> recorder() = 0;

    // Opens an audio module: the system it holds, or null with the loader's reason in `failure`.
    using Opener = std::function<MicrophoneSystem*(QString* failure)>;

    // The program's audio module, opened at the first call; null when it is missing or does not
    // open, and then also at every later call, with the loader's reason in `failure` when given.
    static MicrophoneSystem* shared(QString* failure = nullptr);
    // The module of another name (tests); it stays open, as every module does.
    static MicrophoneSystem* open(const QString& module, QString* failure = nullptr);
    static constexpr const char* moduleName = "kavelworklog-audio";
    static constexpr const char* entryName = "kavelMicrophoneSystem";
};

} // namespace kavel
