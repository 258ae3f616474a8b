#pragma once

#include "distribution/UpdateCheck.h"
#include "distribution/UpdateFeed.h"
#include "distribution/VantelFeedTransfer.h"
#include "distribution/VantelStatistics.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class Defaults;
class PackageDownload;
struct PackageDownloadResult;

// The build's update settings: no host, key or channel, no updates.
struct AppUpdaterBuild {
    QString host{};
    QString publicKey{}; // base64 of the 32-byte Ed25519 key
    QString channel{};   // "release", or "qa" with the QA mode on
    bool qaMode = false;
    QString version{};
    QString build{};

    // The program's own, from AppInfo.
    static AppUpdaterBuild fromAppInfo();
};

struct AppUpdaterEnvironment {
    // The feed's scheme, port and trust; https on the build's host and the system's trust when
    // not given (tests point it at their own loopback server).
    std::optional<VantelFeedEndpoint> endpoint;
    std::chrono::milliseconds deadline{5000};
    std::function<Date()> now;
    std::function<double()> uptime;
    std::function<bool()> foreground;
    // Whether the counters may travel (the usage statistics are allowed): without, only the
    // schema, the request, the version and the build do.
    std::function<bool()> statisticsAllowed;
    bool observeLifecycle = true;
    VantelStatisticsLifecycle lifecycle{};
    // Where packages are downloaded to; the user's download folder when empty.
    QString downloadFolder;
};

// What one check found: a newer release, none, or why it failed.
struct UpdateCheckOutcome {
    bool userInitiated = false;
    std::optional<UpdateRelease> offer{};
    QString error{}; // empty: the check went through
};

// Decides once whether this build checks for updates, counts its use for the feed, checks once
// at start and on request, and downloads a chosen release's package for the system's installer.
class AppUpdater final : public UpdateCheck {
    Q_OBJECT
public:
    static bool enabledFor(const AppUpdaterBuild& build);

    // An enabled updater starts its counters and one background check at once.
    AppUpdater(Defaults& defaults, AppUpdaterBuild build, AppUpdaterEnvironment environment = {},
               QObject* parent = nullptr);
    ~AppUpdater() override;

    bool enabled() const { return m_enabled; }
    bool canCheckForUpdates() const override { return m_canCheckForUpdates; }
    void checkForUpdates() override;
    const AppUpdaterBuild& build() const { return m_build; }
    VantelStatistics* statistics() const { return m_statistics.get(); }

    // The feed's address with this check's parameters as its query.
    QUrl feedUrl();
    std::vector<FeedParameter> feedParameters();

    // Downloads and verifies the package of `release` into the download folder.
    PackageDownload* download(const UpdateRelease& release, std::function<void(const PackageDownloadResult&)> completion,
                              QObject* owner);

Q_SIGNALS:
    void checked(const kavel::UpdateCheckOutcome& outcome);

private:
    void check(bool userInitiated);
    void setCanCheck(bool can);

    AppUpdaterBuild m_build;
    AppUpdaterEnvironment m_environment;
    bool m_enabled = false;
    bool m_canCheckForUpdates = false;
    VantelFeedEndpoint m_endpoint;
    QByteArray m_publicKey;
    std::unique_ptr<VantelStatistics> m_statistics;
    QPointer<VantelFeedTransfer> m_transfer;
};

} // namespace kavel
