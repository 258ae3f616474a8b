// The feed's GET against a server of the test's own on 127.0.0.1: the body limit, the statuses,
// a redirect whose target is never asked for, a late answer, requests that are not the feed's,
// cancelling, and once over TLS with a certificate only this client trusts.
#include "distribution/VantelFeedTransfer.h"

#include "support/LoopbackHttpServer.h"
#include "TestCrypto.h"
#include "support/TestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

VantelFeedEndpoint endpointOf(const LoopbackHttpServer& server)
{
    return {QStringLiteral("http"), QStringLiteral("127.0.0.1"), server.port()};
}

struct Outcome {
    int calls = 0;
    std::optional<VantelFeedResult> result;
};

// Runs one transfer of `url` to its end (or to the given deadline's end plus a margin).
Outcome fetch(const VantelFeedEndpoint& endpoint, const QUrl& url, std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    Outcome outcome;
    VantelFeedTransfer transfer(endpoint, url, [&](const VantelFeedResult& result) {
        ++outcome.calls;
        outcome.result = result;
    }, deadline);
    transfer.start();
    LoopbackHttpServer::waitFor([&] { return outcome.calls > 0; });
    return outcome;
}

QString failureText(const Outcome& outcome)
{
    if (!outcome.result || !std::holds_alternative<VantelFeedFailure>(*outcome.result))
        return QStringLiteral("(no failure)");
    return std::get<VantelFeedFailure>(*outcome.result).description();
}

TEST(VantelFeedTransfer, AcceptsOnlyA200WithABodyOfAtMostTwoMebibytes)
{
    const struct {
        const char* name;
        int status;
        qsizetype size;
        const char* failure; // empty: the body comes back
        std::optional<qsizetype> declared = std::nullopt; // a Content-Length beyond the body sent
        bool network = false;                             // fails as the network's error instead
    } rows[] = {
        {"the limit exactly", 200, 2'097'152, ""},
        {"one byte over", 200, 2'097'153, "Update feed returned HTTP 200."},
        {"an empty body", 200, 0, "Update feed returned HTTP 200."},
        {"not found", 404, 10, "Update feed returned HTTP 404."},
        {"a server error", 500, 10, "Update feed returned HTTP 500."},
        // The connection drops after part of the body: no feed, whatever the status said.
        {"a 200 cut short", 200, 100, "", 1000, true},
    };
    const test::ScopedLanguage english{AppLanguage::en};
    for (const auto& row : rows) {
        LoopbackHttpServer server{[&](const HttpRequest&) {
            return HttpReply{row.status, QByteArray(row.size, 'x'), {}, false, row.declared};
        }};
        ASSERT_TRUE(server.isListening());
        const Outcome outcome = fetch(endpointOf(server), server.url(QStringLiteral("/vantel-update.php?kavel_schema=1")));
        ASSERT_EQ(outcome.calls, 1) << row.name;
        if (row.network) {
            ASSERT_TRUE(std::holds_alternative<VantelFeedFailure>(*outcome.result)) << row.name;
            EXPECT_EQ(std::get<VantelFeedFailure>(*outcome.result).kind, VantelFeedFailure::Kind::network)
                << row.name << ": " << failureText(outcome).toStdString();
        } else if (*row.failure) {
            EXPECT_EQ(failureText(outcome), QString::fromLatin1(row.failure)) << row.name;
        } else {
            ASSERT_TRUE(std::holds_alternative<VantelFeedAnswer>(*outcome.result)) << row.name << ": " << failureText(outcome).toStdString();
            EXPECT_EQ(std::get<VantelFeedAnswer>(*outcome.result).body.size(), row.size) << row.name;
        }
        ASSERT_EQ(server.requests().size(), 1u) << row.name;
        EXPECT_EQ(server.requests()[0].method, "GET");
        EXPECT_EQ(server.requests()[0].target, "/vantel-update.php?kavel_schema=1") << "the query travels as given";
        EXPECT_TRUE(server.requests()[0].header("Cookie").isEmpty());
    }
}

TEST(VantelFeedTransfer, ARedirectFailsWithItsOwnCodeAndItsTargetIsNeverAskedFor)
{
    const test::ScopedLanguage english{AppLanguage::en};
    for (const int status : {301, 302}) {
        LoopbackHttpServer server{[](const HttpRequest& request) {
            if (request.target.startsWith("/elsewhere"))
                return HttpReply{200, "{}"};
            return HttpReply{301, {}, {{"Location", "/elsewhere"}}};
        }};
        LoopbackHttpServer redirecting{[&](const HttpRequest&) {
            return HttpReply{status, {}, {{"Location", server.url(QStringLiteral("/vantel-update.php")).toEncoded()}}};
        }};
        const Outcome outcome = fetch(endpointOf(redirecting), redirecting.url(QStringLiteral("/vantel-update.php")));
        EXPECT_EQ(failureText(outcome), QStringLiteral("Update feed returned HTTP ") + QString::number(status) + u'.');
        EXPECT_TRUE(server.requests().empty()) << status;
    }
}

TEST(VantelFeedTransfer, ALateAnswerGivesTheTimeOutOnceAndIsIgnored)
{
    const test::ScopedLanguage english{AppLanguage::en};
    LoopbackHttpServer server{[](const HttpRequest&) { return HttpReply{.hold = true}; }};
    Outcome outcome;
    VantelFeedTransfer transfer(endpointOf(server), server.url(QStringLiteral("/vantel-update.php")),
                                [&](const VantelFeedResult& result) {
                                    ++outcome.calls;
                                    outcome.result = result;
                                }, std::chrono::milliseconds(300));
    transfer.start();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(std::holds_alternative<VantelFeedFailure>(*outcome.result));
    EXPECT_EQ(std::get<VantelFeedFailure>(*outcome.result).kind, VantelFeedFailure::Kind::timedOut);
    server.release(HttpReply{200, "{\"releases\":[]}"});
    LoopbackHttpServer::waitFor([] { return false; }, 200);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(transfer.isFinished());
}

TEST(VantelFeedTransfer, ARequestThatIsNotTheFeedsIsNeverSent)
{
    LoopbackHttpServer server{[](const HttpRequest&) { return HttpReply{200, "{}"}; }};
    const VantelFeedEndpoint endpoint = endpointOf(server);
    const QString port = QString::number(server.port());
    const QString urls[] = {
        QStringLiteral("https://127.0.0.1:") + port + QStringLiteral("/vantel-update.php"), // another scheme
        QStringLiteral("http://localhost:") + port + QStringLiteral("/vantel-update.php"),  // another host name
        QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/vantel-update.php/x"), // another path
        QStringLiteral("http://127.0.0.1:") + port + QStringLiteral("/other.php"),
        QStringLiteral("http://user@127.0.0.1:") + port + QStringLiteral("/vantel-update.php"),
    };
    for (const QString& url : urls) {
        const Outcome outcome = fetch(endpoint, QUrl(url));
        ASSERT_TRUE(outcome.result) << url.toStdString();
        ASSERT_TRUE(std::holds_alternative<VantelFeedFailure>(*outcome.result));
        EXPECT_EQ(std::get<VantelFeedFailure>(*outcome.result).kind, VantelFeedFailure::Kind::notTheFeed) << url.toStdString();
    }
    EXPECT_TRUE(server.requests().empty());
    // Plain HTTP never leaves this machine, whatever the endpoint says.
    const VantelFeedEndpoint remote{QStringLiteral("http"), QStringLiteral("updates.example.org")};
    EXPECT_FALSE(remote.isFeedRequest(QUrl(QStringLiteral("http://updates.example.org/vantel-update.php"))));
    const VantelFeedEndpoint secure{QStringLiteral("https"), QStringLiteral("updates.example.org")};
    EXPECT_TRUE(secure.isFeedRequest(QUrl(QStringLiteral("https://updates.example.org/vantel-update.php?any=1"))));
}

TEST(VantelFeedTransfer, ACancelledTransferNeverCallsBack)
{
    LoopbackHttpServer server{[](const HttpRequest&) { return HttpReply{.hold = true}; }};
    int calls = 0;
    auto transfer = std::make_unique<VantelFeedTransfer>(endpointOf(server), server.url(QStringLiteral("/vantel-update.php")),
                                                         [&](const VantelFeedResult&) { ++calls; },
                                                         std::chrono::milliseconds(300));
    transfer->start();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return !server.requests().empty(); }));
    transfer->cancel();
    transfer->cancel();
    server.release(HttpReply{200, "{}"});
    LoopbackHttpServer::waitFor([] { return false; }, 500); // past the deadline too
    EXPECT_EQ(calls, 0);
}

TEST(VantelFeedTransfer, SpeaksTlsTrustingOnlyItsOwnCertificate)
{
    const auto certificate = test::LoopbackCertificate::make();
    LoopbackHttpServer server{[](const HttpRequest&) { return HttpReply{200, "{\"releases\":[]}"}; },
                              certificate.serverConfiguration()};
    ASSERT_TRUE(server.isListening());
    VantelFeedEndpoint endpoint{QStringLiteral("https"), QStringLiteral("127.0.0.1"), server.port(),
                                certificate.clientTrust()};
    const Outcome trusted = fetch(endpoint, server.url(QStringLiteral("/vantel-update.php")));
    ASSERT_TRUE(trusted.result);
    ASSERT_TRUE(std::holds_alternative<VantelFeedAnswer>(*trusted.result)) << failureText(trusted).toStdString();
    EXPECT_EQ(std::get<VantelFeedAnswer>(*trusted.result).body, "{\"releases\":[]}");

    endpoint.tls.reset();
    const Outcome untrusted = fetch(endpoint, server.url(QStringLiteral("/vantel-update.php")));
    ASSERT_TRUE(untrusted.result);
    ASSERT_TRUE(std::holds_alternative<VantelFeedFailure>(*untrusted.result));
    EXPECT_EQ(std::get<VantelFeedFailure>(*untrusted.result).kind, VantelFeedFailure::Kind::network)
        << "the system does not trust the test's certificate";
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
