#pragma once

#include "ui/appearance/SystemEvents.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QFileSystemWatcher;
class QSocketNotifier;

namespace kavel {

// The session's events on Linux: activation from the GUI application, sleep and wake from
// logind's PrepareForSleep, the screen lock from logind's session (Lock and Unlock, LockedHint),
// user switching from the session's Active property, time-zone changes from timedate1 and from a
// watch on the zone file, and jumps of the wall clock from a timerfd that the kernel cancels
// when the clock is set. Desktops whose locker does not tell logind announce the lock only on the
// session bus, as the screen saver's ActiveChanged; watchScreenSaver() adds that source.
class LinuxSystemEvents final : public SystemEvents {
    Q_OBJECT
public:
    // `systemBus` is where logind and timedate1 live (tests pass a private bus);
    // `zoneFile` is the system's zone link (empty: no watch).
    explicit LinuxSystemEvents(QDBusConnection systemBus, QString zoneFile = QStringLiteral("/etc/localtime"),
                               QObject* parent = nullptr);
    ~LinuxSystemEvents() override;

    // Also takes the screen saver's ActiveChanged on `sessionBus` (from any sender) as the lock.
    void watchScreenSaver(QDBusConnection sessionBus);

    // Whether the kernel's clock-change notice could be set up.
    bool watchesClock() const { return m_clockFd >= 0; }

    // The object path of our logind session once it is known; empty before.
    const QString& sessionPath() const { return m_sessionPath; }

Q_SIGNALS:
    // The session is known and its signals are watched.
    void sessionWatched();

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onSessionLock();
    void onScreenSaverActiveChanged(bool active);
    void onSessionUnlock();
    void onSessionChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onTimedateChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void armClockWatch();
    void onClockReadable();
    void watchZoneFile();
    void watchSession(const QString& path);
    void setLocked(bool locked);

    QDBusConnection m_systemBus;
    QString m_sessionPath;
    bool m_locked = false;
    bool m_active = true;
    QString m_zoneFile;
    QFileSystemWatcher* m_zoneWatcher = nullptr;
    int m_clockFd = -1;
    QSocketNotifier* m_clockNotifier = nullptr;
};

} // namespace kavel
