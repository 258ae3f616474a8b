#pragma once

#include "text-ai/LocalTextAIService.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kavel {

// The on-device engine: llama.cpp on the processor. Every llama object lives on one worker thread
// of the engine's own, where the requests run one after the other; the futures finish there.
// At most one model is in memory. A generation refuses to start while another runs, and unload()
// leaves a running generation its model.
class TextEngine final : public LocalTextAIService {
public:
    // The largest prepared input (system prompt and input after the chat template) accepted.
    static constexpr int inputLimit = 6144;
    // The most new tokens an answer may have, whatever the caller asks.
    static constexpr int answerCeiling = 2048;
    // Called on the worker thread with the whole answer so far.
    using Progress = std::function<void(const QString& answer)>;

    // Temperature and top-p are clamped into 0...1, top-k to at least 0 (0 keeps every token); a
    // temperature of 0 always takes the likeliest token. `modelFile` is the GGUF inside the model
    // folder; by default the descriptor's. `threads` run the model; by default one per processor
    // this process may use.
    TextEngine(float temperature, float topP, int topK, std::optional<float> presencePenalty,
               QString modelFile = defaultModelFile(), int threads = 0);
    ~TextEngine() override;
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The first GGUF file the shipped model descriptor lists.
    static QString defaultModelFile();

    QFuture<void> load(const QUrl& folder, const CancellationToken& cancellation) override;
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override;
    // Tokenizes only a request whose bytes could come to more tokens than the budget, and of that,
    // where the tokenizer allows, only the lines it has not counted since the model was loaded.
    QFuture<bool> fitsWithin(const QString& prompt, const QString& input, int budget) override;
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken& cancellation) override;
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken& cancellation, Progress onProgress);
    // Decoded under the entry grammar built from the input's duration phrases.
    QFuture<QString> generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                     const CancellationToken& cancellation) override;
    QFuture<QString> generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                     const CancellationToken& cancellation, Progress onProgress);
    QFuture<void> unload() override;

    float temperature() const { return m_temperature; }
    float topP() const { return m_topP; }
    int topK() const { return m_topK; }
    std::optional<float> presencePenalty() const { return m_presencePenalty; }
    // True from the call of a generation until just before its future finishes.
    bool isGenerating() const { return m_generating->load(); }

private:
    class Worker;
    QFuture<QString> startGeneration(bool entries, const QString& prompt, const QString& input, int maximumTokens,
                                     const CancellationToken& cancellation, Progress onProgress);

    float m_temperature;
    float m_topP;
    int m_topK;
    std::optional<float> m_presencePenalty;
    std::shared_ptr<std::atomic<bool>> m_generating;
    std::unique_ptr<Worker> m_worker;
};

} // namespace kavel
