#include "ui/appearance/LinuxSystemEvents.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kavel {

namespace {

const QString timedateService = QStringLiteral("org.freedesktop.timedate1");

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
    if (!start)
        Q_EMIT wokeFromSleep();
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
