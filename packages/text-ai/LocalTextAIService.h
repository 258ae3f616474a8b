#pragma once

#include "foundation/core/CancellationToken.h"

#include <QFuture>
#include <QString>
#include <QUrl>

namespace kavel {

// What the AI features need of a language model, whether it runs on this computer or in the
// cloud. Every operation returns at once; its future finishes on the engine's own thread with
// the result or with the error (TextAIError, TextAICancelled, or the engine's own), which
// QFuture::result() rethrows and onFailed() receives. A cancelled token ends a running request
// with TextAICancelled; cancelling the future itself is not how requests are stopped.
//
// `prompt` is the system instruction, `input` the user content; `maximumTokens` is the longest
// answer the caller accepts, which each engine clamps to its own ceiling. No answer that was cut
// off at that limit is ever returned: it fails with TextAIError::outputLimit().
class LocalTextAIService {
public:
    virtual ~LocalTextAIService() = default;

    // Makes the engine ready to answer; a second call while ready changes nothing.
    virtual QFuture<void> load(const QUrl& folder, const CancellationToken& cancellation) = 0;
    virtual QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                                      const CancellationToken& cancellation) = 0;
    // The entry answer JSON. An engine without a form of its own answers with generate().
    virtual QFuture<QString> generateEntries(const QString& prompt, const QString& input, int maximumTokens,
                                             const CancellationToken& cancellation)
    {
        return generate(prompt, input, maximumTokens, cancellation);
    }
    // The input tokens the engine would feed its model (or an estimate where it cannot know).
    virtual QFuture<int> tokenCount(const QString& prompt, const QString& input) = 0;
    // Whether tokenCount() would come to at most `budget`; an engine that can tell for sure from
    // less than the count answers sooner.
    virtual QFuture<bool> fitsWithin(const QString& prompt, const QString& input, int budget)
    {
        return tokenCount(prompt, input).then([budget](int count) { return count <= budget; });
    }
    // Frees the model when idle; never fails.
    virtual QFuture<void> unload() = 0;
};

} // namespace kavel
