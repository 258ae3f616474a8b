#pragma once

#include <QString>

#include <memory>
#include <vector>

struct llama_model;
struct llama_context;
struct llama_sampler;

namespace kavel::llama {

// Makes the runtime usable, once per process: silences its log and loads ggml's compute backends
// from the folder its base library was loaded from. Without a backend ggml would abort at the
// first model, so this throws TextAIError("The local AI runtime could not be loaded.") instead.
// Any thread.
void ensureRuntime();

// The processors this process may run on, at least 1.
int threadCount();

struct ModelDeleter {
    void operator()(llama_model* model) const;
};
struct ContextDeleter {
    void operator()(llama_context* context) const;
};
struct SamplerDeleter {
    void operator()(llama_sampler* sampler) const;
};
using ModelPointer = std::shared_ptr<llama_model>;
using ContextPointer = std::unique_ptr<llama_context, ContextDeleter>;
using SamplerPointer = std::unique_ptr<llama_sampler, SamplerDeleter>;

// Loads a GGUF model file on the calling thread; only its vocabulary when `vocabularyOnly`.
// `keepGoing` is asked now and then while the weights load; answering false stops the load.
// Returns null when the file cannot be loaded (or the load was stopped).
ModelPointer loadModel(const QString& path, bool vocabularyOnly, bool (*keepGoing)(float, void*) = nullptr,
                       void* data = nullptr);

} // namespace kavel::llama
