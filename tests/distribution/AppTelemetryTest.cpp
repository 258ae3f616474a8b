// The usage-statistics sender against a loopback server of the test's own: consent first, the
// 202 rule and its 60-second pause, redirections refused, active time and the queue's bounds.
#include "distribution/AppTelemetry.h"
#include "distribution/VantelStatistics.h"

#include "support/LoopbackHttpServer.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

class AppTelemetryTest : public ::testing::Test {
protected:
    std::unique_ptr<AppTelemetry> make(bool send = true, bool withEndpoint = true)
    {
        AppTelemetry::Environment environment;
        environment.now = [this] { return clock; };
        auto telemetry = std::make_unique<AppTelemetry>(
            &defaults, withEndpoint ? std::optional<QUrl>(server.url(QStringLiteral("/api.php?action=app-event"))) : std::nullopt,
            QStringLiteral("0.1.0"), QStringLiteral("7"), send, environment);
        return telemetry;
    }
    QStringList queued(const AppTelemetry& t) const
    {
        QStringList names;
        for (const AppTelemetryEvent& e : t.queue())
            names << e.event;
        return names;
    }
    AppTelemetryEvent storedEvent(const char* name) const
    {
        return {1, QUuid::createUuid(), installation, QUuid::createUuid(), QString::fromLatin1(name), QStringLiteral("0.1.0"),
                QStringLiteral("7"), 0};
    }
    void store(const std::vector<AppTelemetryEvent>& queue)
    {
        defaults.setBool(AppTelemetry::consentKey, true);
        defaults.setString(AppTelemetry::installationIDKey, uuidText(installation));
        defaults.setData(AppTelemetry::queueKey, AppTelemetryEvent::encodeQueue(queue));
    }

    int status = 202;
    LoopbackHttpServer server{[this](const HttpRequest&) { return HttpReply{.status = status}; }};
    MemoryDefaults defaults;
    Date clock = Date::fromSecondsSince2001(800'000'000);
    QUuid installation = QUuid::createUuid();
};

TEST_F(AppTelemetryTest, NothingIsMadeOrSentUntilTheUserTurnsStatisticsOn)
{
    ASSERT_TRUE(server.isListening());
    auto telemetry = make();
    EXPECT_TRUE(telemetry->available());
    EXPECT_FALSE(telemetry->enabled()) << "no stored choice means off";
    telemetry->beginSession();
    telemetry->tick(15, true, clock);
    telemetry->finishSession();
    EXPECT_TRUE(telemetry->queue().empty());
    EXPECT_FALSE(telemetry->installationID());
    EXPECT_TRUE(defaults.keys().isEmpty());

    QSignalSpy answers(telemetry.get(), &AppTelemetry::answered);
    telemetry->setConsent(true);
    telemetry->beginSession();
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), true);
    EXPECT_EQ(queued(*telemetry), (QStringList{QStringLiteral("install"), QStringLiteral("launch")}));
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return answers.count() == 1; }));
    const HttpRequest& first = server.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/api.php?action=app-event");
    EXPECT_EQ(first.header("User-Agent"), "KavelWorklog/0.1.0");
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    const auto sent = AppTelemetryEvent::fromJson(QJsonDocument::fromJson(first.body).object());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->event, u"install");
    EXPECT_EQ(sent->installationID, *telemetry->installationID());
    EXPECT_EQ(defaults.boolValue(AppTelemetry::installAcknowledgedKey), true);
    EXPECT_EQ(queued(*telemetry), QStringList{QStringLiteral("launch")}) << "the answer sends nothing more by itself";
    EXPECT_EQ(server.requests().size(), 1u);
    telemetry->tick(15, true, clock);
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return answers.count() == 2; }));
    EXPECT_TRUE(telemetry->queue().empty());

    // A stored choice holds in the next run; an acknowledged install is not sent again.
    auto next = make();
    EXPECT_TRUE(next->enabled());
    next->beginSession();
    EXPECT_EQ(queued(*next), QStringList{QStringLiteral("launch")});
}

// The update check's counters and these statistics send one installation identifier, whichever
// makes it: on a first start with statistics off the counters make it, and statistics turned on
// later in the same process send that one.
TEST_F(AppTelemetryTest, TheUpdateCountersAndTheStatisticsShareOneInstallationID)
{
    for (const bool countersFirst : {true, false}) {
        SCOPED_TRACE(countersFirst ? "counters made before the statistics" : "statistics made first");
        for (const QString& key : defaults.keys())
            defaults.remove(key);
        std::unique_ptr<VantelStatistics> counters;
        const auto makeCounters = [&] {
            counters = std::make_unique<VantelStatistics>(defaults, clock, [] { return 0.0; }, [] { return false; }, false);
        };
        if (countersFirst)
            makeCounters();
        auto telemetry = make(false);
        if (!countersFirst)
            makeCounters();
        telemetry->setConsent(true);
        telemetry->beginSession();
        ASSERT_TRUE(telemetry->installationID());
        EXPECT_EQ(*telemetry->installationID(), counters->installationID());
        ASSERT_FALSE(telemetry->queue().empty());
        EXPECT_EQ(telemetry->queue().front().installationID, counters->installationID());
        EXPECT_EQ(defaults.stringValue(AppTelemetry::installationIDKey), uuidText(counters->installationID()));
    }
}

TEST_F(AppTelemetryTest, OnlyA202AcceptsAndAFailureHoldsTheTickBackForAMinute)
{
    status = 200;
    defaults.setBool(AppTelemetry::consentKey, true);
    auto telemetry = make();
    QSignalSpy answers(telemetry.get(), &AppTelemetry::answered);
    telemetry->beginSession();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return answers.count() == 1; }));
    EXPECT_FALSE(answers.at(0).at(0).toBool());
    EXPECT_EQ(queued(*telemetry), (QStringList{QStringLiteral("install"), QStringLiteral("launch")}));
    EXPECT_FALSE(defaults.contains(AppTelemetry::installAcknowledgedKey));
    status = 202;
    telemetry->tick(15, false, clock.addingSeconds(59));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 1u);
    telemetry->tick(15, false, clock.addingSeconds(60));
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return answers.count() == 2; }));
    EXPECT_TRUE(answers.at(1).at(0).toBool()) << "a background tick still sends when due";
    EXPECT_EQ(queued(*telemetry), QStringList{QStringLiteral("launch")});
}

TEST_F(AppTelemetryTest, ARedirectionEndsTheRequestAndItsTargetIsNeverAsked)
{
    defaults.setBool(AppTelemetry::consentKey, true);
    LoopbackHttpServer redirecting([&](const HttpRequest&) {
        return HttpReply{.status = 307, .headers = {{"Location", server.url(QStringLiteral("/target")).toEncoded()}}};
    });
    AppTelemetry telemetry(&defaults, redirecting.url(QStringLiteral("/api.php?action=app-event")), QStringLiteral("0.1.0"),
                           QStringLiteral("7"), true, {.now = [this] { return clock; }, .deadline = std::chrono::seconds(15)});
    QSignalSpy answers(&telemetry, &AppTelemetry::answered);
    telemetry.beginSession();
    ASSERT_TRUE(LoopbackHttpServer::waitFor([&] { return answers.count() == 1; }));
    EXPECT_FALSE(answers.at(0).at(0).toBool());
    EXPECT_EQ(redirecting.requests().size(), 1u);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(telemetry.queue().size(), 2u);
}

TEST_F(AppTelemetryTest, CountsWholeForegroundSecondsOfShortTicksOnly)
{
    defaults.setBool(AppTelemetry::consentKey, true);
    auto telemetry = make(false);
    telemetry->beginSession();
    for (int i = 0; i < 4; ++i)
        telemetry->tick(15.0, true, clock);
    ASSERT_EQ(telemetry->queue().size(), 3u);
    EXPECT_EQ(telemetry->queue().back().event, u"usage");
    EXPECT_EQ(telemetry->queue().back().activeSeconds, 60);
    telemetry->tick(15.9, true, clock);  // 15
    telemetry->tick(31, true, clock);    // after sleep: nothing
    telemetry->tick(15, false, clock);   // behind other windows: nothing
    telemetry->tick(-5, true, clock);    // a clock step back: nothing
    telemetry->tick(15.2, true, clock);  // 15
    telemetry->tick(15.99, true, clock); // 15
    telemetry->finishSession();
    EXPECT_EQ(telemetry->queue().back().activeSeconds, 45);
    EXPECT_EQ(telemetry->queue().size(), 4u);
    telemetry->finishSession();
    EXPECT_EQ(telemetry->queue().size(), 4u) << "nothing counted, nothing added";
    EXPECT_TRUE(server.requests().empty()) << "sending is off";
    // Every change is stored.
    EXPECT_EQ(AppTelemetryEvent::decodeQueue(*defaults.dataValue(AppTelemetry::queueKey)), telemetry->queue());

    // Switching off forgets the queue and the counted time, keeps the installation.
    const QUuid id = *telemetry->installationID();
    telemetry->tick(20, true, clock);
    telemetry->setConsent(false);
    EXPECT_TRUE(telemetry->queue().empty());
    EXPECT_FALSE(defaults.contains(AppTelemetry::queueKey));
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), false);
    telemetry->setConsent(true);
    telemetry->beginSession();
    EXPECT_EQ(*telemetry->installationID(), id);
    telemetry->finishSession();
    // The install was never acknowledged (nothing is sent here), so it is queued again.
    EXPECT_EQ(queued(*telemetry), (QStringList{QStringLiteral("install"), QStringLiteral("launch")}))
        << "the 20 seconds went with the switch";
}

TEST_F(AppTelemetryTest, TheQueueKeepsTwoHundredAndMakesRoomOnlyFromUsage)
{
    std::vector<AppTelemetryEvent> many;
    for (int i = 0; i < 250; ++i)
        many.push_back(storedEvent(i % 2 ? "usage" : "launch"));
    store(many);
    auto loaded = make(false);
    ASSERT_EQ(loaded->queue().size(), 200u);
    EXPECT_EQ(loaded->queue().front(), many.front());
    EXPECT_EQ(loaded->queue().back(), many[199]);
    // Full: the oldest usage event (the second) makes room for the launch.
    loaded->beginSession();
    EXPECT_EQ(loaded->queue().size(), 200u);
    EXPECT_EQ(loaded->queue()[1], many[2]);
    EXPECT_EQ(loaded->queue().back().event, u"launch");

    store(std::vector<AppTelemetryEvent>(200, storedEvent("launch")));
    auto full = make(false);
    const std::vector<AppTelemetryEvent> before = full->queue();
    full->beginSession();
    EXPECT_EQ(full->queue(), before) << "no usage event to give way: the new one is dropped";
}

TEST_F(AppTelemetryTest, WithoutAnEndpointConsentCannotTurnStatisticsOn)
{
    auto telemetry = make(true, false);
    EXPECT_FALSE(telemetry->available());
    telemetry->setConsent(true);
    EXPECT_FALSE(telemetry->enabled());
    EXPECT_EQ(defaults.boolValue(AppTelemetry::consentKey), false);
    telemetry->beginSession();
    EXPECT_TRUE(telemetry->queue().empty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
