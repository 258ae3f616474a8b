#pragma once

#include "foundation/core/Date.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kavel {

class Defaults;
class RepeatingTimer;
class SystemEvents;
class TimerScheduler;

// One feed parameter: "kavel_" and the row's name, its value, and both in readable form.
struct FeedParameter {
    QString key;
    QString value;
    QString displayKey;
    QString displayValue;
    friend bool operator==(const FeedParameter&, const FeedParameter&) = default;
};

// What a lifecycle-observing instance listens to; every member may be null (nothing observed).
struct VantelStatisticsLifecycle {
    SystemEvents* events = nullptr; // will sleep, did wake
    TimerScheduler* timers = nullptr; // the 15-second checkpoint
    std::function<Date()> wallClock;  // when the first checkpoint is planned
};

// The counters every update check sends: total running and active time, this process's time, the
// number of starts and since when they count. Time is read from a clock that stands still while
// the machine sleeps; an interval over a minute counts nothing.
class VantelStatistics final : public QObject {
    Q_OBJECT
public:
    static inline const QString recordKey = QStringLiteral("vantel.statistics.v1");
    static constexpr double secondsLimit = 3'155'760'000.0; // 100 years of 365.25 days
    static constexpr std::int64_t launchCountLimit = 1'000'000'000;

    // Seconds since boot while awake (CLOCK_MONOTONIC: unlike CLOCK_BOOTTIME it stops in suspend).
    static double systemUptime();
    // Whether this application is the active one.
    static bool applicationIsActive();

    // Loads the counters, counts this start and stores them at once. With `observe` the timer,
    // the sleep and wake events, the application's activation and its quit take checkpoints.
    VantelStatistics(Defaults& defaults, Date now, std::function<double()> uptime, std::function<bool()> foreground,
                     bool observe, VantelStatisticsLifecycle lifecycle = {}, QObject* parent = nullptr);
    ~VantelStatistics() override;

    const QUuid& installationID() const { return m_installationID; }
    std::int64_t startedAt() const { return m_startedAt; }
    std::int64_t launchCount() const { return m_launchCount; }
    double runtimeSeconds() const { return m_runtimeSeconds; }
    double activeSeconds() const { return m_activeSeconds; }
    double sessionSeconds() const { return m_sessionSeconds; }

    void checkpoint();
    // The eleven rows, after a checkpoint; the display keys in the interface language.
    std::vector<FeedParameter> parameters(const QString& version, const QString& build);

    // The lifecycle's effects, as the observed events run them.
    void willSleep();
    void didWake();
    void setForeground(bool foreground);

private:
    void persist();
    void observe(VantelStatisticsLifecycle lifecycle);

    Defaults& m_defaults;
    std::function<double()> m_uptime;
    std::function<bool()> m_foreground;
    QUuid m_sessionID;
    QUuid m_installationID;
    std::int64_t m_startedAt = 0;
    std::int64_t m_launchCount = 1;
    double m_runtimeSeconds = 0;
    double m_activeSeconds = 0;
    double m_sessionSeconds = 0;
    double m_previousTick = 0;
    bool m_wasForeground = false;
    bool m_suspended = false;
    std::unique_ptr<RepeatingTimer> m_timer;
};

} // namespace kavel
