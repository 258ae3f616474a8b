#include "foundation/network/EphemeralNetwork.h"

#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

// Plain HTTP goes to loopback addresses only, in every form QUrl accepts for one; Qt Network's own
// reading of the address is the reference.
TEST(EphemeralNetwork, AllowsHttpsAnywhereAndPlainHttpOnlyToALoopbackAddress)
{
    const struct {
        const char* url;
        bool allowed;
    } rows[] = {
        {"http://127.0.0.1:8080/feed", true},
        {"http://127.1/", true},
        {"http://0x7f.0.0.1/", true},
        {"http://2130706433/", true},
        {"http://127.255.255.255/", true},
        {"http://[::1]:9/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://[::ffff:7f00:1]/", true},
        {"http://128.0.0.1/", false},
        {"http://126.255.255.255/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:128.0.0.1]/", false},
        {"http://[::127.0.0.1]/", false},
        {"http://[fe80::1]/", false},
        {"http://localhost/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://example.com/", false},
        {"https://example.com/feed", true},
        {"https://user@example.com/", false},
        {"http://user:secret@127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"https:///path", false},
    };
    for (const auto& row : rows) {
        const QUrl url(QString::fromLatin1(row.url));
        EXPECT_EQ(EphemeralNetwork::isAllowedUrl(url), row.allowed) << row.url;
        if (url.scheme() == u"http") {
            EXPECT_EQ(EphemeralNetwork::isLoopbackHost(url.host()), QHostAddress(url.host()).isLoopback()) << row.url;
        }
    }
}

// What the request says travels as it is; what a server sets is never sent back, and a
// redirection is the answer.
TEST(EphemeralNetwork, SendsTheRequestAsGivenAndKeepsNothingOfTheAnswer)
{
    LoopbackHttpServer server([](const HttpRequest& request) {
        if (request.target == "/first")
            return HttpReply{307, "moved", {{"Set-Cookie", "session=1"}, {"Location", "/second"}}};
        return HttpReply{200, "second"};
    });
    ASSERT_TRUE(server.isListening());
    EphemeralNetwork network;
    NetworkRequest request;
    request.method = NetworkRequest::Method::post;
    request.url = server.url(QStringLiteral("/first"));
    request.body = "{\"a\":1}";
    request.headers = {{"Content-Type", "application/json"}, {"X-Kavel", "yes"}};
    NetworkReply* first = network.send(request);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([first] { return first->isFinished(); }));
    EXPECT_EQ(first->status(), 307);
    EXPECT_EQ(first->read(100), "moved");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, "{\"a\":1}");
    EXPECT_EQ(server.requests()[0].header("X-Kavel"), "yes");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");

    NetworkReply* second = network.send(request);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([second] { return second->isFinished(); }));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[1].header("Cookie").isEmpty());
}

// Without its module the session answers every request with a failure of the network, the
// module's reason told as the program tells it, after the caller had the time to listen.
TEST(EphemeralNetwork, AMissingModuleFailsEachRequestOnALaterTurn)
{
    const QString missing = QStringLiteral("kavelworklog-network-missing");
    QString reason;
    ASSERT_EQ(ProgramModule::entry(missing, NetworkModule::sessionEntry, &reason), nullptr);
    EphemeralNetwork network(missing, nullptr);
    NetworkRequest request;
    request.url = QUrl(QStringLiteral("https://example.com/feed"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        NetworkReply* reply = network.send(request);
        int finished = 0;
        QObject::connect(reply, &NetworkReply::finished, reply, [&finished] { ++finished; });
        EXPECT_FALSE(reply->isFinished());
        ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return finished > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(reply->isFinished());
        EXPECT_EQ(reply->error(), NetworkError::unknownNetwork);
        EXPECT_EQ(reply->status(), 0);
        EXPECT_TRUE(reply->read(10).isEmpty());
        EXPECT_EQ(reply->errorString(), moduleFailureText(reason));
        EXPECT_TRUE(reason.contains(u"libkavelworklog-network-missing.so")) << reason.toStdString();
    }
    // Aborted before its end, it ends at once as cancelled.
    NetworkReply* aborted = network.send(request);
    int finished = 0;
    QObject::connect(aborted, &NetworkReply::finished, aborted, [&finished] { ++finished; });
    aborted->abort();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(aborted->error(), NetworkError::operationCanceled);
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 1);
}

// A reply may outlive its session, and a reply dropped while its request runs says nothing more.
TEST(EphemeralNetwork, RepliesOutlivingTheirSessionOrDroppedMidwayStaySilent)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply{200, "late", {}, true}; });
    ASSERT_TRUE(server.isListening());
    NetworkRequest request;
    request.url = server.url(QStringLiteral("/held"));
    QObject keeper;
    int heard = 0;
    auto network = std::make_unique<EphemeralNetwork>();
    NetworkReply* outliving = network->send(request);
    outliving->setParent(&keeper);
    QObject::connect(outliving, &NetworkReply::finished, &keeper, [&heard] { ++heard; });
    NetworkReply* dropped = network->send(request);
    QObject::connect(dropped, &NetworkReply::finished, &keeper, [&heard] { ++heard; });
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return server.requests().size() == 2; }));
    delete dropped;
    network.reset();
    server.release(HttpReply{200, "late"});
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(outliving->read(10).isEmpty());
    EXPECT_EQ(outliving->status(), 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
