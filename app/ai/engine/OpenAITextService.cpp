#include "ai/engine/OpenAITextService.h"

#include "AppInfo.h"
#include "ai/engine/AICredentialStore.h"
#include "ai/engine/FutureResults.h"
#include "ai/engine/OpenAIServiceError.h"
#include "foundation/core/Json.h"
#include "foundation/core/Unicode.h"
#include "foundation/network/EphemeralNetwork.h"
#include "text-ai/TextAIError.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace kavel {

namespace {

const QString checkPrompt = QStringLiteral("Connection check. Return exactly the JSON object {\"ok\":true}.");
const QString checkInput = QStringLiteral("Return JSON only. No worklog data is included in this connection check.");

QJsonObject message(const char* role, const QString& content)
{
    return QJsonObject{{QStringLiteral("role"), QString::fromLatin1(role)}, {QStringLiteral("content"), content}};
}

struct OutputText {
    QString text;
    bool refused = false;
};

// The text parts of the answer's messages, joined, and whether any of them refused. Every item
// is read strictly, also those that are skipped.
OutputText outputText(const QJsonArray& output)
{
    OutputText result;
    for (const QJsonValue& itemValue : output) {
        const QJsonObject item = json::asObject(itemValue, "output item");
        const QString type = json::requireString(item, QLatin1StringView("type"));
        const std::optional<QJsonValue> content = json::optional(item, QLatin1StringView("content"));
        const QJsonArray parts = content ? json::asArray(*content, "content") : QJsonArray();
        for (const QJsonValue& partValue : parts) {
            const QJsonObject part = json::asObject(partValue, "content part");
            const QString partType = json::requireString(part, QLatin1StringView("type"));
            const std::optional<QString> partText = json::optionalString(part, QLatin1StringView("text"));
            if (type != u"message")
                continue;
            if (partType == u"refusal")
                result.refused = true;
            else if (partType == u"output_text" && partText)
                result.text += *partText;
        }
    }
    return result;
}

} // namespace

OpenAITextService::OpenAITextService(std::shared_ptr<AICredentialStore> credentials, OpenAITextModel model,
                                     std::shared_ptr<OpenAIHTTPTransport> transport, QUrl baseUrl)
    : m_credentials(std::move(credentials)), m_model(model), m_transport(std::move(transport)),
      m_baseUrl(std::move(baseUrl))
{
}

QUrl OpenAITextService::standardBaseUrl()
{
    const QString override = qEnvironmentVariable("KAVELWORKLOG_OPENAI_BASE_URL");
    return QUrl(override.isEmpty() ? AppInfo::openAIBaseUrl() : override);
}

QFuture<void> OpenAITextService::load(const QUrl&, const CancellationToken& cancellation)
{
    if (cancellation.isCancelled())
        return failedFuture<void>(TextAICancelled());
    if (!m_credentials->configured())
        return failedFuture<void>(OpenAIServiceError::missingKey());
    return finishedFuture();
}

QFuture<void> OpenAITextService::unload()
{
    return finishedFuture();
}

QFuture<int> OpenAITextService::tokenCount(const QString& prompt, const QString& input)
{
    return finishedFuture(int(prompt.toUtf8().size() + input.toUtf8().size() + 512));
}

QByteArray OpenAITextService::requestBody(OpenAITextModel model, const QString& prompt, const QString& input,
                                          int maximumTokens)
{
    const QJsonObject body{
        {QStringLiteral("model"), toText(model)},
        {QStringLiteral("input"), QJsonArray{message("system", prompt), message("user", input)}},
        {QStringLiteral("max_output_tokens"), std::clamp(maximumTokens, 1, outputCeiling)},
        {QStringLiteral("reasoning"), QJsonObject{{QStringLiteral("effort"), QStringLiteral("none")}}},
        {QStringLiteral("store"), false},
        {QStringLiteral("stream"), false},
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}}}},
    };
    return json::compact(body);
}

QString OpenAITextService::answerText(const OpenAIHTTPAnswer& answer, OpenAITextModel sent)
{
    if (answer.status < 200 || answer.status > 299)
        throw OpenAIServiceError::http(answer.status);
    if (answer.oversized)
        throw OpenAIServiceError::invalidResponse();
    try {
        const QJsonObject response = json::asObject(json::parse(answer.body), "response");
        const QString status = json::requireString(response, QLatin1StringView("status"));
        const QString model = json::requireString(response, QLatin1StringView("model"));
        const QJsonArray output = json::requireArray(response, QLatin1StringView("output"));
        std::optional<QString> incomplete;
        if (const auto details = json::optional(response, QLatin1StringView("incomplete_details")))
            incomplete = json::requireString(json::asObject(*details, "incomplete_details"), QLatin1StringView("reason"));
        const OutputText text = outputText(output);

        const QString raw = toText(sent);
        if (model != raw && !model.startsWith(raw + u'-'))
            throw OpenAIServiceError::invalidResponse();
        if (status != u"completed") {
            if (incomplete == u"max_output_tokens")
                throw TextAIError::outputLimit();
            throw OpenAIServiceError::invalidResponse();
        }
        if (text.refused || unicode::isBlank(text.text))
            throw OpenAIServiceError::invalidResponse();
        return text.text;
    } catch (const json::JsonFormatError&) {
        throw OpenAIServiceError::invalidResponse();
    }
}

QFuture<QString> OpenAITextService::generate(const QString& prompt, const QString& input, int maximumTokens,
                                             const CancellationToken& cancellation)
{
    if (*m_generating)
        return failedFuture<QString>(OpenAIServiceError::invalidResponse());
    *m_generating = true;
    const OpenAITextModel model = m_model;
    QUrl url;
    QByteArray body;
    try {
        if (cancellation.isCancelled())
            throw TextAICancelled();
        if (prompt.toUtf8().size() + input.toUtf8().size() > inputLimit)
            throw OpenAIServiceError::inputLimit();
        url = m_baseUrl.resolved(QUrl(QStringLiteral("/v1/responses")));
        // Plain HTTP would carry the key in the clear: only the tests' loopback servers get it.
        if (!EphemeralNetwork::isAllowedUrl(url))
            throw OpenAIServiceError::connection();
        body = requestBody(model, prompt, input, maximumTokens);
    } catch (...) {
        *m_generating = false;
        QPromise<QString> promise;
        promise.start();
        promise.setException(std::current_exception());
        promise.finish();
        return promise.future();
    }
    const auto generating = m_generating;
    return m_credentials->read()
        .then(QtFuture::Launch::Sync, [generating, transport = m_transport, url, body, model,
                                       cancellation](QFuture<QString> read) {
            QFuture<OpenAIHTTPAnswer> sent;
            try {
                // The key store's own error reaches the caller as it is.
                const QString key = read.result();
                if (cancellation.isCancelled())
                    throw TextAICancelled();
                NetworkRequest request;
                request.url = url;
                request.transferTimeout = int(std::chrono::milliseconds(requestTimeout).count());
                request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + key.toUtf8()}};
                sent = transport->send(request, body, cancellation);
            } catch (...) {
                *generating = false;
                throw;
            }
            return sent.then(QtFuture::Launch::Sync, [generating, model, cancellation](QFuture<OpenAIHTTPAnswer> done) {
                *generating = false;
                OpenAIHTTPAnswer answer;
                try {
                    answer = done.result();
                } catch (const TextAICancelled&) {
                    throw;
                } catch (const OpenAITransportFailure& failure) {
                    if (cancellation.isCancelled())
                        throw TextAICancelled();
                    // Ended by the request's own time limit: the service was reached and kept silent.
                    if (failure.code() == NetworkError::operationCanceled || failure.code() == NetworkError::timeout)
                        throw OpenAIServiceError::timeout();
                    throw OpenAIServiceError::connection();
                } catch (...) {
                    if (cancellation.isCancelled())
                        throw TextAICancelled();
                    throw OpenAIServiceError::connection();
                }
                if (cancellation.isCancelled())
                    throw TextAICancelled();
                return answerText(answer, model);
            });
        })
        .unwrap();
}

QFuture<void> OpenAITextService::checkAPIKey(const QString& key, OpenAITextModel model,
                                             std::shared_ptr<OpenAIHTTPTransport> transport,
                                             const CancellationToken& cancellation, QUrl baseUrl)
{
    auto engine = std::make_shared<OpenAITextService>(std::make_shared<ProvidedAICredentials>(key), model,
                                                      std::move(transport), std::move(baseUrl));
    return engine->generate(checkPrompt, checkInput, 64, cancellation)
        .then(QtFuture::Launch::Sync, [engine](const QString& text) {
            try {
                const QJsonObject check = json::asObject(json::parse(text.toUtf8()), "check");
                if (json::requireBool(check, QLatin1StringView("ok")))
                    return;
            } catch (const json::JsonFormatError&) {
            }
            throw OpenAIServiceError::invalidResponse();
        });
}

} // namespace kavel
