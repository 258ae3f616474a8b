/*
 * Gets the sound system by looking up the audio module's entry function and calling it, once per
 * process for the shared one.
 */
#include "dictation/microphone/MicrophoneSystem.h"

#include "foundation/core/ProgramModule.h"

#include <mutex>

namespace kavel {

MicrophoneSystem* MicrophoneSystem::open(const QString& module, QString* failure)
{
    using Entry = MicrophoneSystem* (*)();
    if (void* entry = ProgramModule::entry(module, entryName, failure))
        return reinterpret_cast<Entry>(entry)();
    return nullptr;
}

MicrophoneSystem* MicrophoneSystem::shared(QString* failure)
{
    static std::once_flag once;
    static MicrophoneSystem* system = nullptr;
    static QString reason;
    // The first outcome is kept, a failure too; callers arriving meanwhile wait until both system
    // and reason are set.
    std::call_once(once, [] { system = open(QString::fromLatin1(moduleName), &reason); });
    if (!system && failure)
        *failure = reason;
    return system;
}

} // namespace kavel
