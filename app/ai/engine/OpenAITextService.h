#pragma once

#include "ai/engine/CloudTextAIService.h"
#include "ai/engine/OpenAIHTTPTransport.h"

#include <QUrl>

#include <memory>

namespace kavel {

class AICredentialStore;

// The cloud engine: each generate() is one request to the Responses API with the user's key,
// read anew from the key store: the prompt as the system message, the input as the user's, a
// JSON object asked for, nothing streamed, stored or retried. Runs on this thread's event loop;
// a second generate() while one is on its way fails at once.
class OpenAITextService final : public CloudTextAIService {
public:
    static constexpr qsizetype inputLimit = 64'000; // UTF-8 bytes of prompt and input together
    static constexpr int outputCeiling = 2048;
    static constexpr std::chrono::seconds requestTimeout{60};

    // `baseUrl` is where "/v1/responses" lives; it must be https, or http to a loopback address.
    OpenAITextService(std::shared_ptr<AICredentialStore> credentials, OpenAITextModel model,
                      std::shared_ptr<OpenAIHTTPTransport> transport, QUrl baseUrl = standardBaseUrl());

    // The build's API address, unless $KAVELWORKLOG_OPENAI_BASE_URL names another (the tests' servers).
    static QUrl standardBaseUrl();

    // The model of the next request; one on its way keeps its own.
    void setModel(OpenAITextModel model) override { m_model = model; }
    OpenAITextModel model() const { return m_model; }

    // Loads nothing: only checks that a key is configured (missingKey otherwise).
    QFuture<void> load(const QUrl& folder, const CancellationToken& cancellation) override;
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken& cancellation) override;
    // UTF-8 bytes of both texts plus 512: an estimate, not tokens.
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override;
    QFuture<void> unload() override;

    // Whether `key` works, by a tiny fixed request of its own engine (which never saves it).
    static QFuture<void> checkAPIKey(const QString& key, OpenAITextModel model,
                                     std::shared_ptr<OpenAIHTTPTransport> transport,
                                     const CancellationToken& cancellation, QUrl baseUrl = standardBaseUrl());

    // The request body; `maximumTokens` is clamped to 1 ... 2048.
    static QByteArray requestBody(OpenAITextModel model, const QString& prompt, const QString& input, int maximumTokens);
    // The answer's text, or the error it amounts to (OpenAIServiceError, TextAIError::outputLimit).
    static QString answerText(const OpenAIHTTPAnswer& answer, OpenAITextModel sent);

private:
    std::shared_ptr<AICredentialStore> m_credentials;
    OpenAITextModel m_model;
    std::shared_ptr<OpenAIHTTPTransport> m_transport;
    QUrl m_baseUrl;
    // Shared with the request on its way, which clears it however it ends.
    std::shared_ptr<bool> m_generating = std::make_shared<bool>(false);
};

} // namespace kavel
