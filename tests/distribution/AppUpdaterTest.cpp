// The updater against a feed server of the test's own: when this build checks at all, the one
// check at start and the one on request, which counters travel, and which release is offered.
#include "distribution/AppUpdater.h"

#include "support/LoopbackHttpServer.h"
#include "TestCrypto.h"
#include "distribution/AppTelemetry.h"
#include "foundation/l10n/Defaults.h"
#include "support/TestSupport.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/support/AppearanceFakes.h"

#include <QSignalSpy>
#include <QUrlQuery>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::HttpReply;
using test::HttpRequest;
using test::LoopbackHttpServer;

QByteArray feedWith(std::initializer_list<const char*> builds)
{
    QByteArray releases;
    for (const char* build : builds) {
        if (!releases.isEmpty())
            releases += ',';
        releases += "{\"version\":\"0." + QByteArray(build) + ".0\",\"build\":\"" + QByteArray(build)
                    + "\",\"notes\":\"- better\",\"package\":{\"url\":\"https://u.invalid/p.deb\",\"size\":10,\"ed25519\":\""
                    + QByteArray(64, 's').toBase64() + "\"}}";
    }
    return "{\"releases\":[" + releases + "]}";
}

AppUpdaterBuild enabledBuild(QString build = QStringLiteral("9"))
{
    return {QStringLiteral("updates.invalid"), QString::fromLatin1(test::Ed25519Pair().publicKey().toBase64()),
            QStringLiteral("release"), false, QStringLiteral("0.9.0"), std::move(build)};
}

TEST(AppUpdater, ChecksOnlyWhenTheBuildNamesHostKeyAndChannel)
{
    const QString key = enabledBuild().publicKey;
    const struct {
        const char* name;
        AppUpdaterBuild build;
        bool enabled;
    } rows[] = {
        {"release", {QStringLiteral("u.example.org"), key, QStringLiteral("release")}, true},
        {"qa with its mode", {QStringLiteral("u.example.org"), key, QStringLiteral("qa"), true}, true},
        {"qa without its mode", {QStringLiteral("u.example.org"), key, QStringLiteral("qa"), false}, false},
        {"another channel", {QStringLiteral("u.example.org"), key, QStringLiteral("beta"), true}, false},
        {"no channel", {QStringLiteral("u.example.org"), key, QString()}, false},
        {"no host", {QString(), key, QStringLiteral("release")}, false},
        {"no key", {QStringLiteral("u.example.org"), QString(), QStringLiteral("release")}, false},
        {"a key of another length", {QStringLiteral("u.example.org"), QStringLiteral("c2hvcnQ="), QStringLiteral("release")}, false},
        {"a key that is no base64", {QStringLiteral("u.example.org"), QStringLiteral("!!!!"), QStringLiteral("release")}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AppUpdater::enabledFor(row.build), row.enabled) << row.name;
}

TEST(AppUpdater, ThisRepositorysBuildChecksForNothingAndCountsNothing)
{
    MemoryDefaults defaults;
    AppUpdater updater(defaults, AppUpdaterBuild::fromAppInfo());
    EXPECT_FALSE(updater.enabled());
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_EQ(updater.statistics(), nullptr);
    QSignalSpy checked(&updater, &AppUpdater::checked);
    updater.checkForUpdates();
    QCoreApplication::processEvents();
    EXPECT_EQ(checked.count(), 0);
    EXPECT_TRUE(defaults.keys().isEmpty()) << "no counters, no identifier";
}

class AppUpdaterTest : public ::testing::Test {
protected:
    std::unique_ptr<AppUpdater> start(AppUpdaterBuild build = enabledBuild())
    {
        AppUpdaterEnvironment environment;
        environment.endpoint = VantelFeedEndpoint{QStringLiteral("http"), QStringLiteral("127.0.0.1"), server.port()};
        environment.now = [] { return Date::fromUnixSeconds(1'700'000'000); };
        environment.uptime = [this] { return uptime; };
        environment.foreground = [] { return true; };
        environment.statisticsAllowed = [this] { return statisticsAllowed; };
        environment.observeLifecycle = false;
        auto updater = std::make_unique<AppUpdater>(defaults, std::move(build), environment);
        spy = std::make_unique<QSignalSpy>(updater.get(), &AppUpdater::checked);
        return updater;
    }
    UpdateCheckOutcome nextOutcome()
    {
        const qsizetype seen = spy->count();
        EXPECT_TRUE(LoopbackHttpServer::waitFor([&] { return spy->count() > seen; }));
        return spy->isEmpty() ? UpdateCheckOutcome{} : spy->last().at(0).value<UpdateCheckOutcome>();
    }
    QStringList sentKeys(std::size_t request) const
    {
        QStringList keys;
        const QUrl url(QString::fromLatin1(server.requests().at(request).target));
        for (const auto& [key, value] : QUrlQuery(url).queryItems())
            keys << key;
        return keys;
    }

    MemoryDefaults defaults;
    double uptime = 100;
    bool statisticsAllowed = false;
    QByteArray feed = feedWith({"9", "10", "3"});
    int status = 200;
    LoopbackHttpServer server{[this](const HttpRequest&) { return HttpReply{status, feed}; }};
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(AppUpdaterTest, StartingChecksOnceInTheBackgroundAndOffersTheNewerBuild)
{
    auto updater = start();
    EXPECT_TRUE(updater->enabled());
    EXPECT_FALSE(updater->canCheckForUpdates()) << "the start's check is under way";
    const UpdateCheckOutcome outcome = nextOutcome();
    EXPECT_FALSE(outcome.userInitiated);
    EXPECT_TRUE(outcome.error.isEmpty()) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.offer);
    EXPECT_EQ(outcome.offer->build, 10) << "10 beats 9 as integers";
    EXPECT_TRUE(updater->canCheckForUpdates());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].target.startsWith("/vantel-update.php?"));
    EXPECT_EQ(defaults.dictionaryValue(VantelStatistics::recordKey).value_or(QVariantMap()).value(QStringLiteral("launchCount")), 1);
}

TEST_F(AppUpdaterTest, TheCountersTravelOnlyWhileStatisticsAreAllowed)
{
    auto updater = start();
    nextOutcome();
    EXPECT_EQ(sentKeys(0), (QStringList{QStringLiteral("kavel_schema"), QStringLiteral("kavel_request_id"),
                                        QStringLiteral("kavel_version"), QStringLiteral("kavel_build")}));
    statisticsAllowed = true;
    updater->checkForUpdates();
    nextOutcome();
    ASSERT_EQ(server.requests().size(), 2u);
    const QStringList all = sentKeys(1);
    EXPECT_EQ(all.size(), 11);
    EXPECT_TRUE(all.contains(QStringLiteral("kavel_installation_id")));
    EXPECT_TRUE(all.contains(QStringLiteral("kavel_launch_count")));
    const QUrlQuery query(QUrl(QString::fromLatin1(server.requests()[1].target)));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("kavel_installation_id")),
              defaults.stringValue(AppTelemetry::installationIDKey).value_or(QString()))
        << "the identifier the usage statistics send";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("kavel_version")), u"0.9.0");
}

TEST_F(AppUpdaterTest, AUserCheckSaysUpToDateOrWhyItFailedAndCannotRunTwiceAtOnce)
{
    feed = feedWith({"9"});
    auto updater = start();
    EXPECT_FALSE(nextOutcome().offer);
    QSignalSpy changes(updater.get(), &UpdateCheck::canCheckForUpdatesChanged);
    updater->checkForUpdates();
    updater->checkForUpdates(); // ignored while the first runs
    const UpdateCheckOutcome upToDate = nextOutcome();
    EXPECT_TRUE(upToDate.userInitiated);
    EXPECT_FALSE(upToDate.offer);
    EXPECT_TRUE(upToDate.error.isEmpty());
    EXPECT_EQ(changes.count(), 2) << "off while checking, on again after";

    const test::ScopedLanguage english{AppLanguage::en};
    status = 500;
    updater->checkForUpdates();
    EXPECT_EQ(nextOutcome().error, u"Update feed returned HTTP 500.");
    status = 200;
    feed = "{\"releases\":{}}";
    updater->checkForUpdates();
    EXPECT_EQ(nextOutcome().error, u"The update feed could not be read.");
    LoopbackHttpServer::waitFor([] { return false; }, 100);
    EXPECT_EQ(server.requests().size(), 4u);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
