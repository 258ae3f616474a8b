/*
 * Stands in for the real text engine and passes each request on to one that a separately loaded
 * module creates. A request first calls engine(), which opens the module on the first call and
 * hands back the same result afterwards. With no engine, the request returns a future that already
 * holds the error built by runtimeMissing(). The lock guards the attempt flag, the failure text
 * and the engine pointer, and is released before a request is forwarded.
 */
#include "text-ai/ModuleTextEngine.h"

#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "text-ai/TextAIError.h"

namespace kavel {

// The settings are stored unchanged and reach the module's entry when the engine is made.
ModuleTextEngine::ModuleTextEngine(float temperature, float topP, int topK, std::optional<float> presencePenalty,
                                   QString modelFile, int threads, QString module)
    : m_temperature(temperature)
    , m_topP(topP)
    , m_topK(topK)
    , m_presencePenalty(presencePenalty)
    , m_modelFile(std::move(modelFile))
    , m_threads(threads)
    , m_module(module.isEmpty() ? QString::fromLatin1(moduleName) : std::move(module))
{
}

template <typename T>
QFuture<T> ModuleTextEngine::runtimeMissing() const
{
    QString reason;
    {
        // Copied under the lock, because engine() may be writing the reason on another thread.
        const std::lock_guard guard(m_lock);
        reason = m_failure;
    }
    // Worded when it is shown, in the language of that moment.
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(TextAIError::message(moduleFailureText(reason))));
}

// Asking this does not open the module.
bool ModuleTextEngine::isOpen() const
{
    const std::lock_guard guard(m_lock);
    return m_engine != nullptr;
}

// Returns null when there is no engine. The pointer stays valid after the lock is released, since
// nothing resets m_engine once it is set.
LocalTextAIService* ModuleTextEngine::engine()
{
    const std::lock_guard guard(m_lock);
    if (!m_tried) {
        // Set before the attempt, so a failed opening is not repeated: later requests report the
        // same stored reason until a new object is made.
        m_tried = true;
        if (auto entry = reinterpret_cast<Entry>(ProgramModule::entry(m_module, entryName, &m_failure)))
            m_engine.reset(entry(m_temperature, m_topP, m_topK, m_presencePenalty, m_modelFile, m_threads));
    }
    return m_engine.get();
}

QFuture<void> ModuleTextEngine::load(const QUrl& folder, const CancellationToken& cancellation)
{
    LocalTextAIService* e = engine();
    return e ? e->load(folder, cancellation) : runtimeMissing<void>();
}

QFuture<QString> ModuleTextEngine::generate(const QString& prompt, const QString& input, int maximumTokens,
                                            const CancellationToken& cancellation)
{
    LocalTextAIService* e = engine();
    return e ? e->generate(prompt, input, maximumTokens, cancellation) : runtimeMissing<QString>();
}

QFuture<QString> ModuleTextEngine::generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                                   const CancellationToken& cancellation)
{
    LocalTextAIService* e = engine();
    return e ? e->generateEntries(prompt, input, maximumTokens, cancellation) : runtimeMissing<QString>();
}

QFuture<int> ModuleTextEngine::tokenCount(const QString& prompt, const QString& input)
{
    LocalTextAIService* e = engine();
    return e ? e->tokenCount(prompt, input) : runtimeMissing<int>();
}

QFuture<bool> ModuleTextEngine::fitsWithin(const QString& prompt, const QString& input, int budget)
{
    LocalTextAIService* e = engine();
    return e ? e->fitsWithin(prompt, input, budget) : runtimeMissing<bool>();
}

QFuture<void> ModuleTextEngine::unload()
{
    // Nothing was loaded without the module; opening it only to unload would map it for nothing.
    {
        // The block ends the lock before the call below, so other requests need not wait while the
        // engine starts unloading.
        const std::lock_guard guard(m_lock);
        if (!m_engine)
            return QtFuture::makeReadyFuture();
    }
    return m_engine->unload();
}

} // namespace kavel
