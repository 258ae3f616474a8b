#include "distribution/AppUpdater.h"

#include "AppInfo.h"
#include "distribution/PackageDownload.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QUrlQuery>

#include <algorithm>

namespace kavel {

namespace {
QByteArray decodedKey(const QString& base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 32 ? decoded.decoded : QByteArray();
}

// The rows that travel whether or not the usage statistics are allowed.
bool alwaysSent(const FeedParameter& parameter)
{
    return parameter.key == u"kavel_schema" || parameter.key == u"kavel_request_id" || parameter.key == u"kavel_version"
           || parameter.key == u"kavel_build";
}
} // namespace

AppUpdaterBuild AppUpdaterBuild::fromAppInfo()
{
    return {AppInfo::updateHost(), AppInfo::updatePublicKey(), AppInfo::updateChannel(), AppInfo::updateQAMode(),
            AppInfo::shortVersion(), AppInfo::buildNumber()};
}

bool AppUpdater::enabledFor(const AppUpdaterBuild& build)
{
    const bool channel = build.channel == u"release" || (build.channel == u"qa" && build.qaMode);
    return channel && !build.host.isEmpty() && !decodedKey(build.publicKey).isEmpty();
}

AppUpdater::AppUpdater(Defaults& defaults, AppUpdaterBuild build, AppUpdaterEnvironment environment, QObject* parent)
    : UpdateCheck(parent), m_build(std::move(build)), m_environment(std::move(environment)),
      m_enabled(enabledFor(m_build)), m_publicKey(decodedKey(m_build.publicKey))
{
    m_endpoint = m_environment.endpoint.value_or(VantelFeedEndpoint{});
    if (!m_environment.endpoint)
        m_endpoint.host = m_build.host;
    if (!m_enabled)
        return;
    const Date now = m_environment.now ? m_environment.now() : Date::fromDateTime(QDateTime::currentDateTimeUtc());
    m_statistics = std::make_unique<VantelStatistics>(
        defaults, now, m_environment.uptime ? m_environment.uptime : &VantelStatistics::systemUptime,
        m_environment.foreground ? m_environment.foreground : &VantelStatistics::applicationIsActive,
        m_environment.observeLifecycle, m_environment.lifecycle);
    setCanCheck(true);
    check(false);
}

AppUpdater::~AppUpdater()
{
    if (m_transfer)
        m_transfer->cancel();
}

void AppUpdater::checkForUpdates()
{
    if (m_enabled && m_canCheckForUpdates)
        check(true);
}

std::vector<FeedParameter> AppUpdater::feedParameters()
{
    if (!m_statistics)
        return {};
    std::vector<FeedParameter> parameters = m_statistics->parameters(m_build.version, m_build.build);
    const bool counters = m_environment.statisticsAllowed && m_environment.statisticsAllowed();
    if (!counters)
        std::erase_if(parameters, [](const FeedParameter& p) { return !alwaysSent(p); });
    return parameters;
}

QUrl AppUpdater::feedUrl()
{
    QUrl url = m_endpoint.feedUrl();
    QUrlQuery query;
    for (const FeedParameter& parameter : feedParameters())
        query.addQueryItem(parameter.key, parameter.value);
    url.setQuery(query);
    return url;
}

void AppUpdater::check(bool userInitiated)
{
    setCanCheck(false);
    // A child of the updater, cancelled with it, so the completion never outlives it.
    m_transfer = new VantelFeedTransfer(
        m_endpoint, feedUrl(),
        [this, userInitiated](const VantelFeedResult& result) {
            if (m_transfer)
                m_transfer->deleteLater();
            m_transfer = nullptr;
            UpdateCheckOutcome outcome{userInitiated};
            if (const auto* failure = std::get_if<VantelFeedFailure>(&result)) {
                outcome.error = failure->description();
            } else if (const auto releases = UpdateFeed::parse(std::get<VantelFeedAnswer>(result).body)) {
                outcome.offer = UpdateFeed::offer(*releases, m_build.build);
            } else {
                outcome.error = l10n(u"The update feed could not be read.");
            }
            setCanCheck(true);
            Q_EMIT checked(outcome);
        },
        m_environment.deadline, this);
    m_transfer->start();
}

void AppUpdater::setCanCheck(bool can)
{
    if (std::exchange(m_canCheckForUpdates, can) != can)
        Q_EMIT canCheckForUpdatesChanged();
}

PackageDownload* AppUpdater::download(const UpdateRelease& release,
                                      std::function<void(const PackageDownloadResult&)> completion, QObject* owner)
{
    QString folder = m_environment.downloadFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    auto* download = new PackageDownload(release.package, m_publicKey, folder, std::move(completion), m_endpoint.tls, owner);
    download->start();
    return download;
}

} // namespace kavel
