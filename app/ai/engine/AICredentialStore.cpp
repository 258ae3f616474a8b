#include "ai/engine/AICredentialStore.h"

#include "ai/engine/FutureResults.h"
#include "ai/engine/OpenAIServiceError.h"
#include "foundation/core/Unicode.h"

namespace kavel {

namespace {
// Every secret API key of the vendor begins with these three characters.
constexpr QStringView secretKeyPrefix = u"sk-";
constexpr qsizetype shortestKey = 20;
} // namespace

bool isWellFormedAPIKey(const QString& trimmed)
{
    if (!trimmed.startsWith(secretKeyPrefix) || unicode::graphemeCount(trimmed) < shortestKey)
        return false;
    for (char32_t c : trimmed.toUcs4()) {
        if (unicode::isWhitespace(c))
            return false;
    }
    return true;
}

QFuture<QString> ProvidedAICredentials::read() const
{
    return finishedFuture(m_key);
}

QFuture<void> ProvidedAICredentials::save(const QString&)
{
    return failedFuture<void>(OpenAIServiceError::invalidKey());
}

QFuture<void> ProvidedAICredentials::remove()
{
    return finishedFuture();
}

} // namespace kavel
