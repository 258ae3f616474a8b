#include "dictation/capture/MicrophoneCapture.h"
#include "dictation/microphone/MicrophoneSourceWatch.h"
#include "dictation/microphone/MicrophoneSystem.h"

// The audio module's entry: the program opens this library on first use and takes its microphones
// from here.
namespace kavel {

namespace {

class SoundServerMicrophones final : public MicrophoneSystem {
public:
    MicrophoneInventory inventory() override { return MicrophoneInventory::system(); }

    std::shared_ptr<void> watchSources(std::function<void()> changed) override
    {
        return std::make_shared<MicrophoneSourceWatch>(std::move(changed));
    }

    std::shared_ptr<MicrophoneRecording> recorder() override { return std::make_shared<MicrophoneCapture>(); }
};

} // namespace

} // namespace kavel

extern "C" __attribute__((visibility("default"))) kavel::MicrophoneSystem* kavelMicrophoneSystem()
{
    static kavel::SoundServerMicrophones system;
    return &system;
}
