#include "ui/appearance/LinuxSystemEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <utility>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kavel {

namespace {

const QString timedateService = QStringLiteral("org.freedesktop.timedate1");
const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

} // namespace

LinuxSystemEvents::LinuxSystemEvents(QDBusConnection systemBus, QString zoneFile, QObject* parent)
    : SystemEvents(parent), m_systemBus(std::move(systemBus)), m_zoneFile(std::move(zoneFile))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                Q_EMIT applicationActivated();
        });
    }

    if (m_systemBus.isConnected()) {
        m_systemBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                            SLOT(onPrepareForSleep(bool)));
        m_systemBus.connect(timedateService, QStringLiteral("/org/freedesktop/timedate1"),
                            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                            this, SLOT(onTimedateChanged(QString, QVariantMap, QStringList)));
        // Our session's signals carry its real path, which only the manager can tell.
        QDBusMessage call = QDBusMessage::createMethodCall(loginService, QStringLiteral("/org/freedesktop/login1"),
                                                           QStringLiteral("org.freedesktop.login1.Manager"),
                                                           QStringLiteral("GetSession"));
        call.setArguments({QStringLiteral("auto")});
        auto* watcher = new QDBusPendingCallWatcher(m_systemBus.asyncCall(call, 3000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
            if (reply.isValid())
                watchSession(reply.value().path());
        });
    }

    watchZoneFile();

    m_clockFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd >= 0) {
        m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
        connect(m_clockNotifier, &QSocketNotifier::activated, this, [this] { onClockReadable(); });
        armClockWatch();
    }
}

LinuxSystemEvents::~LinuxSystemEvents()
{
    if (m_clockFd >= 0) {
        delete m_clockNotifier;
        ::close(m_clockFd);
    }
}

void LinuxSystemEvents::onPrepareForSleep(bool start)
{
    // logind sends true before the sleep and false after the wake.
    if (start)
        Q_EMIT willSleep();
    else
        Q_EMIT wokeFromSleep();
}

void LinuxSystemEvents::watchSession(const QString& path)
{
    m_sessionPath = path;
    m_systemBus.connect(loginService, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(onSessionLock()));
    m_systemBus.connect(loginService, path, sessionInterface, QStringLiteral("Unlock"), this, SLOT(onSessionUnlock()));
    m_systemBus.connect(loginService, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(onSessionChanged(QString, QVariantMap, QStringList)));
    Q_EMIT sessionWatched();
}

void LinuxSystemEvents::watchScreenSaver(QDBusConnection sessionBus)
{
    if (!sessionBus.isConnected())
        return;
    // The freedesktop name is served at its own path and, by older lockers, at "/ScreenSaver".
    // Only the name's owner is heard: any other client of the session bus could hold reminders
    // back by claiming a lock.
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
        sessionBus.connect(QStringLiteral("org.freedesktop.ScreenSaver"), path, QStringLiteral("org.freedesktop.ScreenSaver"),
                           QStringLiteral("ActiveChanged"), this, SLOT(onScreenSaverActiveChanged(bool)));
}

void LinuxSystemEvents::onScreenSaverActiveChanged(bool active)
{
    setLocked(active);
}

void LinuxSystemEvents::setLocked(bool locked)
{
    // The lock request and the locker's hint usually both arrive: one event each way.
    if (std::exchange(m_locked, locked) == locked)
        return;
    if (locked)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

void LinuxSystemEvents::onSessionLock()
{
    setLocked(true);
}

void LinuxSystemEvents::onSessionUnlock()
{
    setLocked(false);
}

void LinuxSystemEvents::onSessionChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface != sessionInterface)
        return;
    if (const auto hint = changed.find(QStringLiteral("LockedHint")); hint != changed.end())
        setLocked(hint->toBool());
    if (const auto active = changed.find(QStringLiteral("Active")); active != changed.end()) {
        const bool now = active->toBool();
        if (std::exchange(m_active, now) != now) {
            if (now)
                Q_EMIT sessionActivated();
            else
                Q_EMIT sessionDeactivated();
        }
    }
}

void LinuxSystemEvents::onTimedateChanged(const QString& interface, const QVariantMap& changed,
                                          const QStringList& invalidated)
{
    const QString timezone = QStringLiteral("Timezone");
    if (interface == timedateService && (changed.contains(timezone) || invalidated.contains(timezone)))
        Q_EMIT timeZoneChanged();
}

void LinuxSystemEvents::watchZoneFile()
{
    if (m_zoneFile.isEmpty())
        return;
    m_zoneWatcher = new QFileSystemWatcher(this);
    if (QFileInfo::exists(m_zoneFile))
        m_zoneWatcher->addPath(m_zoneFile);
    connect(m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // The zone file is usually replaced, not written, which ends the watch on the old file.
        if (!m_zoneWatcher->files().contains(m_zoneFile) && QFileInfo::exists(m_zoneFile))
            m_zoneWatcher->addPath(m_zoneFile);
        Q_EMIT timeZoneChanged();
    });
}

void LinuxSystemEvents::armClockWatch()
{
    // An absolute expiry far ahead that never comes: the timer exists only so that the kernel
    // cancels it, and wakes us, when the wall clock is set.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec spec{};
    spec.it_value.tv_sec = now.tv_sec + 10 * 365 * 24 * 3600;
    timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void LinuxSystemEvents::onClockReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(m_clockFd, &expirations, sizeof expirations);
    const bool cancelled = n < 0 && errno == ECANCELED;
    if (n < 0 && !cancelled)
        return; // EAGAIN: nothing to read after all
    armClockWatch();
    if (cancelled)
        Q_EMIT clockChanged();
}

} // namespace kavel
