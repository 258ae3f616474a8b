#include "distribution/DistributionAccess.h"

#include "AppInfo.h"
#include "distribution/AppTelemetry.h"

#include <QDateTime>
#include <QGuiApplication>

namespace kavel {

std::optional<QUrl> DistributionAccess::endpointFromBuild(const QString& configured)
{
    const QUrl url(configured, QUrl::StrictMode);
    if (configured.isEmpty() || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty()
        || url.path() != u"/api.php" || url.query() != u"action=app-event" || !url.userInfo().isEmpty()
        || url.hasFragment())
        return std::nullopt;
    return url;
}

std::unique_ptr<AppTelemetry> DistributionAccess::makeTelemetry(Defaults& defaults)
{
    return std::make_unique<AppTelemetry>(&defaults, endpointFromBuild(AppInfo::telemetryEndpoint()), AppInfo::shortVersion(),
                                          AppInfo::buildNumber(), true);
}

DistributionAccess::DistributionAccess(std::unique_ptr<AppTelemetry> telemetry, Environment environment, QObject* parent)
    : QObject(parent), m_telemetry(std::move(telemetry)), m_environment(std::move(environment))
{
    if (!m_environment.now)
        m_environment.now = [] { return Date::fromDateTime(QDateTime::currentDateTimeUtc()); };
    if (!m_environment.isActive)
        m_environment.isActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    m_previousTick = m_environment.now();
    m_telemetry->beginSession();
    m_timer.setInterval(15'000);
    connect(&m_timer, &QTimer::timeout, this, &DistributionAccess::tick);
    m_timer.start();
}

DistributionAccess::~DistributionAccess() = default;

void DistributionAccess::setNoticePresented(bool presented)
{
    if (std::exchange(m_noticePresented, presented) != presented)
        Q_EMIT noticePresentedChanged();
}

void DistributionAccess::tick()
{
    const Date now = m_environment.now();
    const bool foreground = !m_noticePresented && m_environment.isActive();
    m_telemetry->tick(now.secondsSince(m_previousTick), foreground, now);
    m_previousTick = now;
}

} // namespace kavel
