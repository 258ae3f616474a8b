#include "dictation/microphone/MicrophoneSystem.h"

#include "foundation/core/ProgramModule.h"

#include <mutex>

namespace kavel {

MicrophoneSystem* MicrophoneSystem::shared()
{
    static std::once_flag once;
    static MicrophoneSystem* system = nullptr;
    std::call_once(once, [] {
        using Entry = MicrophoneSystem* (*)();
        if (void* entry = ProgramModule::entry(QString::fromLatin1(moduleName), entryName))
            system = reinterpret_cast<Entry>(entry)();
    });
    return system;
}

} // namespace kavel
