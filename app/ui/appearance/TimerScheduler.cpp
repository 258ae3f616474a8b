#include "ui/appearance/TimerScheduler.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kavel {

Date TimerScheduler::nextFire(Date firstFire, double interval, Date now)
{
    if (!(now >= firstFire) || !(interval > 0) || !std::isfinite(interval))
        return firstFire;
    const double k = std::floor(now.secondsSince(firstFire) / interval) + 1;
    return firstFire.addingSeconds(k * interval);
}

Date systemNow()
{
    return Date::fromDateTime(QDateTime::currentDateTimeUtc());
}

namespace {

class QtRepeatingTimer final : public RepeatingTimer {
public:
    QtRepeatingTimer(Date firstFire, double interval, std::function<void()> action, std::function<Date()> wallClock)
        : m_first(firstFire), m_interval(interval), m_next(firstFire), m_action(std::move(action)),
          m_wallClock(std::move(wallClock))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { fire(); });
        arm();
    }

    Date nextFireDate() const override { return m_next; }

private:
    void fire()
    {
        // The wait is measured on the monotonic clock, and a long one is cut into pieces: wait
        // again when the wall clock has not reached the planned fire yet.
        if (m_next.secondsSince(m_wallClock()) > 0.05) {
            arm();
            return;
        }
        const Date fired = m_next;
        // Plan first: the action may take a while, and a jump of the clock inside it must not
        // shift the rhythm.
        m_next = std::max(TimerScheduler::nextFire(m_first, m_interval, m_wallClock()), fired.addingSeconds(m_interval));
        arm();
        m_action();
    }

    void arm()
    {
        const double ms = m_next.secondsSince(m_wallClock()) * 1000.0;
        const double clamped = std::clamp(std::isfinite(ms) ? std::ceil(ms) : 0.0, 0.0, double(INT_MAX));
        m_timer.start(int(clamped));
    }

    Date m_first;
    double m_interval;
    Date m_next;
    std::function<void()> m_action;
    std::function<Date()> m_wallClock;
    QTimer m_timer;
};

} // namespace

QtTimerScheduler::QtTimerScheduler(std::function<Date()> wallClock)
    : m_wallClock(std::move(wallClock))
{
}

std::unique_ptr<RepeatingTimer> QtTimerScheduler::schedule(Date firstFire, double interval, std::function<void()> action)
{
    return std::make_unique<QtRepeatingTimer>(firstFire, interval, std::move(action), m_wallClock);
}

} // namespace kavel
