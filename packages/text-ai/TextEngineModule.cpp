#include "text-ai/ModuleTextEngine.h"
#include "text-ai/TextEngine.h"

// The on-device engine's module: the program opens this library at its first request to the local
// engine and takes the engine from here.
extern "C" __attribute__((visibility("default"))) kavel::LocalTextAIService*
kavelTextEngine(float temperature, float topP, int topK, std::optional<float> presencePenalty, const QString& modelFile,
                int threads)
{
    static_assert(std::is_same_v<kavel::ModuleTextEngine::Entry, decltype(&kavelTextEngine)>);
    return new kavel::TextEngine(temperature, topP, topK, presencePenalty,
                                 modelFile.isEmpty() ? kavel::TextEngine::defaultModelFile() : modelFile, threads);
}
