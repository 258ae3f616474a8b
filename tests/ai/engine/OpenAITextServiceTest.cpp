#include "ai/engine/OpenAITextService.h"

#include "ai/support/AIFakes.h"
#include "foundation/core/Json.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace kavel::test;
using Case = OpenAIServiceError::Case;

const QString key = QStringLiteral("sk-test-0123456789abcdef");

QByteArray answer(const QString& text, const QString& model = QStringLiteral("gpt-6-luna"),
                  const QString& status = QStringLiteral("completed"))
{
    const QJsonObject part{{QStringLiteral("type"), QStringLiteral("output_text")}, {QStringLiteral("text"), text}};
    const QJsonObject item{{QStringLiteral("type"), QStringLiteral("message")}, {QStringLiteral("content"), QJsonArray{part}}};
    return json::compact(QJsonObject{{QStringLiteral("status"), status},
                                     {QStringLiteral("model"), model},
                                     {QStringLiteral("output"), QJsonArray{item}}});
}

std::optional<Case> caseOf(const std::exception_ptr& error)
{
    const auto e = serviceError(error);
    return e ? std::optional(e->errorCase()) : std::nullopt;
}

// The engine against a server of the test's own; short limits so that a stalled answer ends soon.
struct Cloud {
    explicit Cloud(LoopbackHttpServer::Handler handler, OpenAIURLTransport::Limits limits = {})
        : server(std::move(handler)), credentials(std::make_shared<MemoryCredentials>(key)),
          transport(std::make_shared<OpenAIURLTransport>(limits)),
          engine(credentials, OpenAITextModel::luna6, transport, server.url(QString()))
    {
        EXPECT_TRUE(server.isListening());
    }

    QFuture<QString> generate(const QString& input = QStringLiteral("{}"), int maximum = 2048,
                              const CancellationToken& cancellation = {})
    {
        return engine.generate(QStringLiteral("prompt"), input, maximum, cancellation);
    }

    LoopbackHttpServer server;
    std::shared_ptr<MemoryCredentials> credentials;
    std::shared_ptr<OpenAIURLTransport> transport;
    OpenAITextService engine;
};

HttpReply ok(const QByteArray& body)
{
    return HttpReply{200, body};
}

TEST(OpenAITextService, SendsOneRequestWithTheKeyAndTheSevenMembers)
{
    Cloud cloud([](const HttpRequest&) { return ok(answer(QStringLiteral("{\"entries\":[]}"))); });
    const QFuture<QString> text = cloud.generate(QStringLiteral("{\"day\":1}"));
    ASSERT_EQ(failed(text), nullptr);
    EXPECT_EQ(text.result(), QStringLiteral("{\"entries\":[]}"));

    ASSERT_EQ(cloud.server.requests().size(), 1u);
    const HttpRequest& request = cloud.server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/responses");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + key.toUtf8());
    EXPECT_EQ(request.header("Cookie"), QByteArray());
    const QJsonObject body = json::asObject(json::parse(request.body));
    EXPECT_EQ(body.size(), 7);
    EXPECT_EQ(body.value(u"model").toString(), QStringLiteral("gpt-6-luna"));
    const QJsonArray input = body.value(u"input").toArray();
    ASSERT_EQ(input.size(), 2);
    EXPECT_EQ(input[0].toObject(), (QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                                 {QStringLiteral("content"), QStringLiteral("prompt")}}));
    EXPECT_EQ(input[1].toObject(), (QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                                 {QStringLiteral("content"), QStringLiteral("{\"day\":1}")}}));
    EXPECT_EQ(body.value(u"max_output_tokens").toInt(), 2048);
    EXPECT_EQ(body.value(u"reasoning").toObject().value(u"effort").toString(), QStringLiteral("none"));
    EXPECT_EQ(body.value(u"store"), QJsonValue(false));
    EXPECT_EQ(body.value(u"stream"), QJsonValue(false));
    EXPECT_EQ(body.value(u"text").toObject().value(u"format").toObject().value(u"type").toString(),
              QStringLiteral("json_object"));
    EXPECT_EQ(cloud.credentials->reads, 1);
}

TEST(OpenAITextService, ClampsTheMaximumAndNamesTheModelSetLast)
{
    const struct {
        int asked;
        int sent;
    } rows[] = {{0, 1}, {-7, 1}, {300, 300}, {5000, 2048}};
    for (const auto& row : rows) {
        const QJsonObject body = json::asObject(json::parse(
            OpenAITextService::requestBody(OpenAITextModel::luna56, QString(), QString(), row.asked)));
        EXPECT_EQ(body.value(u"max_output_tokens").toInt(), row.sent) << row.asked;
        EXPECT_EQ(body.value(u"model").toString(), QStringLiteral("gpt-5.6-luna"));
    }
}

TEST(OpenAITextService, AnInputOverTheLimitIsRefusedBeforeTheKeyIsRead)
{
    Cloud cloud([](const HttpRequest&) { return ok(answer(QStringLiteral("{}"))); });
    // "ä" is two UTF-8 bytes: 6 + 63,994 = 64,000 bytes go out, one more does not.
    const QString fits = QString(31'997, QChar(u'ä'));
    ASSERT_EQ(failed(cloud.generate(fits)), nullptr);
    EXPECT_EQ(cloud.server.requests().size(), 1u);

    const QFuture<QString> over = cloud.generate(fits + u'x');
    EXPECT_EQ(caseOf(failed(over)), Case::inputLimit);
    EXPECT_EQ(cloud.server.requests().size(), 1u);
    EXPECT_EQ(cloud.credentials->reads, 1);
}

TEST(OpenAITextService, JudgesTheAnswer)
{
    const auto withParts = [](const QJsonArray& parts, const QJsonObject& extra = {}) {
        QJsonObject o{{QStringLiteral("status"), QStringLiteral("completed")},
                      {QStringLiteral("model"), QStringLiteral("gpt-6-luna")},
                      {QStringLiteral("output"),
                       QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("reasoning")}},
                                  QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                              {QStringLiteral("content"), parts}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            o.insert(it.key(), it.value());
        return json::compact(o);
    };
    const auto text = [](const char* t) {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("output_text")}, {QStringLiteral("text"), QString::fromUtf8(t)}};
    };
    const QJsonObject refusal{{QStringLiteral("type"), QStringLiteral("refusal")}, {QStringLiteral("refusal"), QStringLiteral("no")}};
    const QJsonObject incompleteTokens{{QStringLiteral("status"), QStringLiteral("incomplete")},
                                       {QStringLiteral("incomplete_details"),
                                        QJsonObject{{QStringLiteral("reason"), QStringLiteral("max_output_tokens")}}}};
    const QJsonObject incompleteFilter{{QStringLiteral("status"), QStringLiteral("incomplete")},
                                       {QStringLiteral("incomplete_details"),
                                        QJsonObject{{QStringLiteral("reason"), QStringLiteral("content_filter")}}}};
    const QJsonObject incompleteBare{{QStringLiteral("status"), QStringLiteral("incomplete")}};

    struct Row {
        const char* name;
        OpenAIHTTPAnswer answer;
        std::optional<QString> text;
        std::optional<Case> error;
        bool outputLimit = false;
    };
    const Row rows[] = {
        {"two parts joined", {200, withParts({text("{\"a\":"), text("1}")})}, QStringLiteral("{\"a\":1}"), {}},
        {"a leading newline stays", {200, withParts({text("\n{}")})}, QStringLiteral("\n{}"), {}},
        {"the model with a dated suffix", {200, answer(QStringLiteral("{}"), QStringLiteral("gpt-6-luna-2026-01-01"))},
         QStringLiteral("{}"), {}},
        {"another model", {200, answer(QStringLiteral("{}"), QStringLiteral("gpt-5.6-luna"))}, {}, Case::invalidResponse},
        {"a prefix without the dash", {200, answer(QStringLiteral("{}"), QStringLiteral("gpt-6-lunar"))}, {},
         Case::invalidResponse},
        {"a refusal beside text", {200, withParts({text("{}"), refusal})}, {}, Case::invalidResponse},
        {"only spaces", {200, withParts({text("  \n ")})}, {}, Case::invalidResponse},
        {"cut off at the token limit", {200, withParts({text("{\"a\"")}, incompleteTokens)}, {}, {}, true},
        {"incomplete for another reason", {200, withParts({text("{}")}, incompleteFilter)}, {}, Case::invalidResponse},
        {"incomplete without details", {200, withParts({text("{}")}, incompleteBare)}, {}, Case::invalidResponse},
        {"not JSON", {200, "{\"status\":"}, {}, Case::invalidResponse},
        {"a number for the status", {200, "{\"status\":1,\"model\":\"gpt-6-luna\",\"output\":[]}"}, {}, Case::invalidResponse},
        {"204 without a body", {204, {}}, {}, Case::invalidResponse},
        {"over the size limit", {200, answer(QStringLiteral("{}")), true}, {}, Case::invalidResponse},
        {"a redirection", {307, answer(QStringLiteral("{}"))}, {}, Case::http},
        {"refused key", {401, answer(QStringLiteral("{}"))}, {}, Case::http},
        {"server error", {500, {}}, {}, Case::http},
    };
    for (const Row& row : rows) {
        try {
            const QString got = OpenAITextService::answerText(row.answer, OpenAITextModel::luna6);
            EXPECT_EQ(std::optional(got), row.text) << row.name;
        } catch (const OpenAIServiceError& e) {
            EXPECT_EQ(std::optional(e.errorCase()), row.error) << row.name;
            if (e.errorCase() == Case::http) {
                EXPECT_EQ(e.code(), row.answer.status) << row.name;
            }
        } catch (const TextAIError& e) {
            EXPECT_TRUE(row.outputLimit && e.kind() == TextAIError::Kind::outputLimit) << row.name;
        }
    }
}

TEST(OpenAITextService, TheStatusMessagesDifferAndTheKeychainMessageIsOneForAllCodes)
{
    const QString refused = OpenAIServiceError::http(401).description();
    const QString limited = OpenAIServiceError::http(429).description();
    const QString failed500 = OpenAIServiceError::http(500).description();
    EXPECT_NE(refused, limited);
    EXPECT_NE(refused, failed500);
    EXPECT_NE(limited, failed500);
    EXPECT_EQ(OpenAIServiceError::keychain(-25300).description(), OpenAIServiceError::keychain(0).description());
}

TEST(OpenAITextService, ABodyPastTheLimitIsCutOffWhileItComes)
{
    OpenAIHTTPAnswer seen;
    LoopbackHttpServer server([](const HttpRequest&) { return ok(QByteArray(3'000'000, ' ')); });
    OpenAIURLTransport transport;
    NetworkRequest request;
    request.url = server.url(QStringLiteral("/v1/responses"));
    const QFuture<OpenAIHTTPAnswer> sent = transport.send(request, "{}", CancellationToken());
    ASSERT_EQ(failed(sent), nullptr);
    seen = sent.result();
    EXPECT_TRUE(seen.oversized);
    EXPECT_EQ(seen.body.size(), 1'000'001);

    Cloud cloud([](const HttpRequest&) { return ok(QByteArray(1'000'001, ' ')); });
    EXPECT_EQ(caseOf(failed(cloud.generate())), Case::invalidResponse);
}

TEST(OpenAITextService, ARedirectionIsTheAnswerAndTheOtherHostHearsNothing)
{
    LoopbackHttpServer elsewhere([](const HttpRequest&) { return ok(answer(QStringLiteral("{}"))); }, std::nullopt,
                                 QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(elsewhere.isListening());
    const QByteArray location = elsewhere.url(QStringLiteral("/v1/responses")).toEncoded();
    Cloud cloud([location](const HttpRequest&) {
        return HttpReply{307, {}, {{"Location", location}}};
    });
    const auto error = serviceError(failed(cloud.generate()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), Case::http);
    EXPECT_EQ(error->code(), 307);
    EXPECT_TRUE(elsewhere.requests().empty());
}

// A service that was reached and kept silent did not answer in time: no word of the connection.
TEST(OpenAITextService, ACutShortOrRefusedExchangeIsAConnectionFailureAndAStalledOneATimeout)
{
    Cloud truncated([](const HttpRequest&) {
        HttpReply reply = ok("{\"status\":");
        reply.declaredLength = 4000;
        return reply;
    });
    EXPECT_EQ(caseOf(failed(truncated.generate())), Case::connection);

    OpenAIURLTransport::Limits shortLimits;
    shortLimits.resource = std::chrono::milliseconds(300);
    Cloud stalled([](const HttpRequest&) { return HttpReply{200, {}, {}, true}; }, shortLimits);
    const auto silent = serviceError(failed(stalled.generate()));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->errorCase(), Case::timeout);
    EXPECT_EQ(
        silent->description(),
        l10n(u"OpenAI hat nicht rechtzeitig geantwortet. Es wurde nichts übernommen. Bitte später erneut versuchen."));

    // Plain HTTP to another host would carry the key in the clear: nothing is sent.
    auto credentials = std::make_shared<MemoryCredentials>(key);
    OpenAITextService cleartext(credentials, OpenAITextModel::luna6, std::make_shared<OpenAIURLTransport>(),
                                QUrl(QStringLiteral("http://example.invalid")));
    EXPECT_EQ(caseOf(failed(cleartext.generate(QString(), QString(), 10, {}))), Case::connection);
    EXPECT_EQ(credentials->reads, 0);
}

TEST(OpenAITextService, CancellingOnTheWayIsACancellationAndASecondRequestMeanwhileIsRefused)
{
    Cloud cloud([](const HttpRequest&) { return HttpReply{200, {}, {}, true}; });
    const CancellationToken cancellation;
    const QFuture<QString> first = cloud.generate(QStringLiteral("{}"), 100, cancellation);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return cloud.server.requests().size() == 1; }));
    const QFuture<QString> second = cloud.generate();
    EXPECT_EQ(caseOf(failed(second)), Case::invalidResponse);
    cancellation.cancel();
    EXPECT_TRUE(throws<TextAICancelled>(failed(first)));

    // Free again: the next request goes out and its answer comes back.
    Cloud again([](const HttpRequest&) { return HttpReply{200, {}, {}, true}; });
    const QFuture<QString> waiting = again.generate();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return again.server.requests().size() == 1; }));
    EXPECT_EQ(caseOf(failed(again.generate())), Case::invalidResponse);
    again.server.release(ok(answer(QStringLiteral("{\"late\":true}"))));
    ASSERT_EQ(failed(waiting), nullptr);
    EXPECT_EQ(waiting.result(), QStringLiteral("{\"late\":true}"));
}

TEST(OpenAITextService, LoadsNothingAndCountsBytes)
{
    auto credentials = std::make_shared<MemoryCredentials>();
    OpenAITextService engine(credentials, OpenAITextModel::luna6, std::make_shared<OpenAIURLTransport>(),
                             QUrl(QStringLiteral("https://example.invalid")));
    EXPECT_EQ(caseOf(failed(engine.load(QUrl(), {}))), Case::missingKey);
    credentials->key = key;
    EXPECT_EQ(failed(engine.load(QUrl::fromLocalFile(QStringLiteral("/anywhere")), {})), nullptr);
    EXPECT_EQ(credentials->reads, 0);

    EXPECT_EQ(engine.tokenCount(QString(), QString()).result(), 512);
    EXPECT_EQ(engine.tokenCount(QStringLiteral("é"), QString()).result(), 514);
}

TEST(OpenAITextService, TheKeyCheckWantsOkTrue)
{
    const struct {
        const char* text;
        bool works;
    } rows[] = {{" {\"ok\":true} ", true}, {"{\"ok\":true,\"note\":\"x\"}", true}, {"{\"ok\":false}", false},
                {"{\"fine\":true}", false}};
    for (const auto& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        LoopbackHttpServer server([text](const HttpRequest&) { return ok(answer(text)); });
        const QFuture<void> check = OpenAITextService::checkAPIKey(
            QStringLiteral("sk-being-checked-000000"), OpenAITextModel::luna6, std::make_shared<OpenAIURLTransport>(),
            {}, server.url(QString()));
        const std::exception_ptr error = failed(check);
        EXPECT_EQ(error == nullptr, row.works) << row.text;
        if (!row.works) {
            EXPECT_EQ(caseOf(error), Case::invalidResponse) << row.text;
        }
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests().front().header("Authorization"), "Bearer sk-being-checked-000000");
        const QJsonObject body = json::asObject(json::parse(server.requests().front().body));
        EXPECT_EQ(body.value(u"max_output_tokens").toInt(), 64);
        EXPECT_EQ(body.value(u"input").toArray()[0].toObject().value(u"content").toString(),
                  QStringLiteral("Connection check. Return exactly the JSON object {\"ok\":true}."));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
