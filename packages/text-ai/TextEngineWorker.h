#pragma once

#include "text-ai/FutureJob.h"
#include "text-ai/LlamaRuntime.h"
#include "text-ai/LocalTokenizer.h"
#include "text-ai/TextEngine.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// The engine's thread and everything that runs on it: the model, its context and tokenizer, and
// the requests. Only the thread touches the llama objects; the public operations post jobs.
class TextEngine::Worker {
public:
    struct Sampling {
        float temperature = 0;
        float topP = 1;
        int topK = 0;
        std::optional<float> presencePenalty{};
    };
    struct Request {
        QString prompt;
        QString input;
        int maximumTokens = 0;
        CancellationToken cancellation;
        Progress onProgress;
    };

    Worker(QString modelFile, int threads);
    // Stops a running request, lets the thread end and frees the model.
    ~Worker();

    // Runs `job` on the thread; its result or exception finishes the future there.
    template <typename T, typename Job>
    QFuture<T> post(Job job)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(
            m_context,
            [promise, job = std::move(job)]() mutable { FutureJob::fulfil(*promise, job); },
            Qt::QueuedConnection);
        return future;
    }

    void load(const QUrl& folder, const CancellationToken& cancellation);
    int tokenCount(const QString& prompt, const QString& input);
    bool fitsWithin(const QString& prompt, const QString& input, int budget);
    QString generate(const Request& request, const Sampling& sampling);
    QString generateEntries(const Request& request);
    void unload();

private:
    // What the entry loop knows of every token's text, built at the first entry answer after a
    // load: the first byte of each token (or whether the grammar must always be asked), and for
    // every byte a token that is that byte alone.
    struct LeadingBytes {
        static constexpr std::int16_t always = -2;
        static constexpr std::int16_t empty = -1;
        std::vector<std::int16_t> ofToken;
        std::array<int, 256> single{};
    };
    static LeadingBytes leadingBytes(const llama_vocab* vocabulary);

    std::vector<int> chatInput(const QString& prompt, const QString& input) const;
    ChatPrompt chatText(const QString& prompt, const QString& input) const;
    // The tokens of a prompt counted line by line, each distinct line tokenized once.
    int countByLines(const ChatPrompt& text);
    // Feeds tokens to the model in batches; throws on cancellation or a failed step.
    void decode(std::vector<int> tokens);
    void throwIfCancelled() const;
    bool cancelled() const;
    static bool abortRequested(void* worker);

    QString m_modelFile;
    int m_threads;
    QThread m_thread;
    QObject* m_context;
    std::atomic<bool> m_stopping{false};
    // The running request's token; set and read on the thread, read by ggml's threads too.
    CancellationToken m_cancellation;
    llama::ModelPointer m_model;
    llama::ContextPointer m_llama;
    std::optional<LocalTokenizer> m_tokenizer;
    std::optional<LeadingBytes> m_leadingBytes;
    // The tokenizer's lines come to the whole text's tokens; what each line counted.
    bool m_linesApart = false;
    int m_addedTokens = 0;
    QHash<QByteArray, int> m_lineTokens;
};

} // namespace kavel
