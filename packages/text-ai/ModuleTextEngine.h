#pragma once

#include "text-ai/LocalTextAIService.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace kavel {

// The on-device engine as the program has it: the engine and the language runtime it links live
// in the module kavelworklog-text-engine, which this opens at the first request, so a start maps
// none of the runtime. Without the module (or when it does not open) every request fails with a
// message that a part of the program is missing or damaged, the loader's reason as its detail, and
// unload() succeeds.
class ModuleTextEngine final : public LocalTextAIService {
public:
    static constexpr const char* moduleName = "kavelworklog-text-engine";
    static constexpr const char* entryName = "kavelTextEngine";
    // The module's entry: the engine TextEngine would be made with these settings (an empty
    // `modelFile` and 0 `threads` mean its defaults).
    using Entry = LocalTextAIService* (*)(float temperature, float topP, int topK, std::optional<float> presencePenalty,
                                          const QString& modelFile, int threads);

    // As TextEngine's; an empty `modelFile` and 0 `threads` are its defaults. `module` names
    // another module to open (tests); empty is the program's.
    ModuleTextEngine(float temperature, float topP, int topK, std::optional<float> presencePenalty,
                     QString modelFile = {}, int threads = 0, QString module = {});

    QFuture<void> load(const QUrl& folder, const CancellationToken& cancellation) override;
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken& cancellation) override;
    QFuture<QString> generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                     const CancellationToken& cancellation) override;
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override;
    QFuture<bool> fitsWithin(const QString& prompt, const QString& input, int budget) override;
    QFuture<void> unload() override;

    // Whether the module has been opened and has made the engine.
    bool isOpen() const;

private:
    LocalTextAIService* engine();
    template <typename T>
    QFuture<T> runtimeMissing() const;

    float m_temperature;
    float m_topP;
    int m_topK;
    std::optional<float> m_presencePenalty;
    QString m_modelFile;
    int m_threads;
    QString m_module;
    mutable std::mutex m_lock;
    bool m_tried = false;
    // Why the module did not open, in the loader's words.
    QString m_failure;
    std::unique_ptr<LocalTextAIService> m_engine;
};

} // namespace kavel
