#include "distribution/VantelStatistics.h"

#include "distribution/AppTelemetry.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/appearance/TimerScheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>
#include <time.h>

namespace kavel {

namespace {
constexpr double checkpointInterval = 15;
constexpr double longestInterval = 60;

double storedSeconds(const QVariantMap& record, const QString& key)
{
    const QVariant value = record.value(key);
    const auto type = value.typeId();
    if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int)
        return 0;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, VantelStatistics::secondsLimit);
}

std::optional<std::int64_t> storedInteger(const QVariantMap& record, const QString& key)
{
    const QVariant value = record.value(key);
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}
} // namespace

double VantelStatistics::systemUptime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool VantelStatistics::applicationIsActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

VantelStatistics::VantelStatistics(Defaults& defaults, Date now, std::function<double()> uptime,
                                   std::function<bool()> foreground, bool observeLifecycle,
                                   VantelStatisticsLifecycle lifecycle, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_uptime(std::move(uptime)), m_foreground(std::move(foreground)),
      m_sessionID(QUuid::createUuid())
{
    // The usage statistics send the same identifier.
    m_installationID = AppTelemetry::storedInstallationID(&m_defaults);

    const QVariantMap record = m_defaults.dictionaryValue(recordKey).value_or(QVariantMap());
    m_runtimeSeconds = storedSeconds(record, QStringLiteral("runtimeSeconds"));
    m_activeSeconds = std::min(storedSeconds(record, QStringLiteral("activeSeconds")), m_runtimeSeconds);
    const auto launches = storedInteger(record, QStringLiteral("launchCount"));
    m_launchCount = launches && *launches >= 0 ? std::min(*launches, launchCountLimit - 1) + 1 : 1;
    const auto started = storedInteger(record, QStringLiteral("startedAt"));
    m_startedAt = started ? *started : std::int64_t(std::trunc(now.unixSeconds()));

    m_previousTick = m_uptime();
    m_wasForeground = m_foreground();
    persist();
    if (observeLifecycle)
        observe(std::move(lifecycle));
}

VantelStatistics::~VantelStatistics() = default;

void VantelStatistics::checkpoint()
{
    const double now = m_uptime();
    const double delta = now - m_previousTick;
    m_previousTick = now;
    if (!m_suspended && std::isfinite(delta) && delta > 0 && delta <= longestInterval) {
        m_runtimeSeconds = std::min(m_runtimeSeconds + delta, secondsLimit);
        m_sessionSeconds = std::min(m_sessionSeconds + delta, secondsLimit);
        if (m_wasForeground)
            m_activeSeconds = std::min(m_activeSeconds + delta, m_runtimeSeconds);
    }
    m_wasForeground = m_foreground();
    persist();
}

void VantelStatistics::willSleep()
{
    checkpoint();
    m_suspended = true;
    m_previousTick = m_uptime();
}

void VantelStatistics::didWake()
{
    checkpoint();
    m_suspended = false;
    m_previousTick = m_uptime();
}

void VantelStatistics::setForeground(bool foreground)
{
    checkpoint();
    m_wasForeground = foreground;
}

std::vector<FeedParameter> VantelStatistics::parameters(const QString& version, const QString& build)
{
    checkpoint();
    const auto whole = [](double seconds) { return QString::number(std::int64_t(std::trunc(seconds))); };
    const struct {
        const char* name;
        QString value;
        const char16_t* displayKey;
    } rows[] = {
        {"schema", QStringLiteral("1"), u"Statistics schema"},
        {"request_id", uuidText(QUuid::createUuid()), u"Update request ID"},
        {"installation_id", uuidText(m_installationID), u"Installation ID"},
        {"run_id", uuidText(m_sessionID), u"Session ID"},
        {"version", version, u"Client version"},
        {"build", build, u"Client build"},
        {"runtime_seconds", whole(m_runtimeSeconds), u"Total running seconds"},
        {"active_seconds", whole(m_activeSeconds), u"Total foreground seconds"},
        {"session_seconds", whole(m_sessionSeconds), u"Current session seconds"},
        {"launch_count", QString::number(m_launchCount), u"App starts"},
        {"started_at", QString::number(m_startedAt), u"Counters started at (UTC)"},
    };
    std::vector<FeedParameter> parameters;
    for (const auto& row : rows)
        parameters.push_back({QStringLiteral("kavel_") + QLatin1String(row.name), row.value, l10n(row.displayKey), row.value});
    return parameters;
}

void VantelStatistics::persist()
{
    QVariantMap record;
    record.insert(QStringLiteral("runtimeSeconds"), m_runtimeSeconds);
    record.insert(QStringLiteral("activeSeconds"), m_activeSeconds);
    record.insert(QStringLiteral("launchCount"), qlonglong(m_launchCount));
    record.insert(QStringLiteral("startedAt"), qlonglong(m_startedAt));
    m_defaults.setValue(recordKey, record);
}

void VantelStatistics::observe(VantelStatisticsLifecycle lifecycle)
{
    // Every connection ends with this object, so no handler outlives it.
    if (lifecycle.timers) {
        const Date now = lifecycle.wallClock ? lifecycle.wallClock() : systemNow();
        m_timer = lifecycle.timers->schedule(now.addingSeconds(checkpointInterval), checkpointInterval,
                                             [this] { checkpoint(); });
    }
    if (lifecycle.events) {
        connect(lifecycle.events, &SystemEvents::willSleep, this, &VantelStatistics::willSleep);
        connect(lifecycle.events, &SystemEvents::wokeFromSleep, this, &VantelStatistics::didWake);
    }
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setForeground(state == Qt::ApplicationActive); });
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &VantelStatistics::checkpoint);
}

} // namespace kavel
