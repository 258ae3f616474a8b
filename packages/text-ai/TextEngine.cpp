/*
 * Runs a local language model behind futures by posting each request to a worker, which this class
 * owns and which does the model work. Loading, counting and checking a budget simply queue there.
 * Generations all pass through startGeneration(), which claims a shared flag before posting and
 * has the job release it at the end. unload() reads the same flag, so it does nothing while a
 * generation is queued or running.
 */
#include "text-ai/TextEngine.h"

#include "text-ai/LlamaRuntime.h"
#include "text-ai/ModelDescriptor.h"
#include "text-ai/TextAIError.h"
#include "foundation/l10n/AppLocalization.h"
#include "text-ai/TextEngineWorker.h"

#include <algorithm>

namespace kavel {

// Out-of-range settings are corrected, not refused: a top-p of 1.7 becomes 1.0 and a top-k of -5
// becomes 0. A thread count of 0 or below asks the runtime for its own number.
TextEngine::TextEngine(float temperature, float topP, int topK, std::optional<float> presencePenalty, QString modelFile,
                       int threads)
    : m_temperature(std::clamp(temperature, 0.0f, 1.0f))
    , m_topP(std::clamp(topP, 0.0f, 1.0f))
    , m_topK(std::max(topK, 0))
    , m_presencePenalty(presencePenalty)
    , m_generating(std::make_shared<std::atomic<bool>>(false))
    , m_worker(std::make_unique<Worker>(std::move(modelFile), threads > 0 ? threads : llama::threadCount()))
{
}

// Defined here because Worker is an incomplete type in the header, where unique_ptr could not
// delete it.
TextEngine::~TextEngine() = default;

QString TextEngine::defaultModelFile()
{
    for (const ModelFile& file : ModelDescriptor::qwen().files) {
        if (file.path.endsWith(QStringLiteral(".gguf"), Qt::CaseInsensitive))
            return file.path;
    }
    // An empty name means that the descriptor lists no GGUF file.
    return {};
}

QFuture<void> TextEngine::load(const QUrl& folder, const CancellationToken& cancellation)
{
    // Arguments are captured by value, since the job may run after the caller's own variables are
    // gone.
    return m_worker->post<void>([worker = m_worker.get(), folder, cancellation] { worker->load(folder, cancellation); });
}

QFuture<int> TextEngine::tokenCount(const QString& prompt, const QString& input)
{
    return m_worker->post<int>([worker = m_worker.get(), prompt, input] { return worker->tokenCount(prompt, input); });
}

QFuture<bool> TextEngine::fitsWithin(const QString& prompt, const QString& input, int budget)
{
    return m_worker->post<bool>(
        [worker = m_worker.get(), prompt, input, budget] { return worker->fitsWithin(prompt, input, budget); });
}

QFuture<QString> TextEngine::generate(const QString& prompt, const QString& input, int maximumTokens,
                                      const CancellationToken& cancellation)
{
    return startGeneration(false, prompt, input, maximumTokens, cancellation, {});
}

QFuture<QString> TextEngine::generate(const QString& prompt, const QString& input, int maximumTokens,
                                      const CancellationToken& cancellation, Progress onProgress)
{
    return startGeneration(false, prompt, input, maximumTokens, cancellation, std::move(onProgress));
}

QFuture<QString> TextEngine::generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                             const CancellationToken& cancellation)
{
    return startGeneration(true, prompt, input, maximumTokens, cancellation, {});
}

QFuture<QString> TextEngine::generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                             const CancellationToken& cancellation, Progress onProgress)
{
    return startGeneration(true, prompt, input, maximumTokens, cancellation, std::move(onProgress));
}

QFuture<QString> TextEngine::startGeneration(bool entries, const QString& prompt, const QString& input,
                                             int maximumTokens, const CancellationToken& cancellation,
                                             Progress onProgress)
{
    // The flag is taken here, on the caller's side, so that a second generation fails at once
    // instead of queueing behind the first.
    bool idle = false;
    // Test and set are one atomic step, so of two simultaneous callers exactly one goes on. The
    // other gets a failed future and leaves the flag alone, as it belongs to the running
    // generation.
    if (!m_generating->compare_exchange_strong(idle, true)) {
        return QtFuture::makeExceptionalFuture<QString>(
            std::make_exception_ptr(TextAIError::message(l10n(u"The AI model is not ready."))));
    }
    // A request for 5000 tokens is cut to 2048, while one for 300 stays at 300.
    Worker::Request request{prompt, input, std::min(maximumTokens, answerCeiling), cancellation, std::move(onProgress)};
    const Worker::Sampling sampling{m_temperature, m_topP, m_topK, m_presencePenalty};
    // The job holds its own reference to the flag, so the flag outlives the job's use of it.
    return m_worker->post<QString>([worker = m_worker.get(), generating = m_generating, entries,
                                    request = std::move(request), sampling] {
        // Cleared on every way out, before the future finishes.
        struct Release {
            // A destructor does this so that an exception from the worker also frees the engine
            // for the next generation.
            std::atomic<bool>& flag;
            ~Release() { flag.store(false); }
        } release{*generating};
        // The sampling settings go to plain generation; the entry path does not receive them.
        return entries ? worker->generateEntries(request) : worker->generate(request, sampling);
    });
}

QFuture<void> TextEngine::unload()
{
    // A running generation keeps its model.
    if (m_generating->load())
        return QtFuture::makeReadyFuture();
    return m_worker->post<void>([worker = m_worker.get()] { worker->unload(); });
}

} // namespace kavel
