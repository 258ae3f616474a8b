/*
 * Gives a test process a D-Bus session of its own and, on top of it, a calendar server reading
 * seeded folders. The sandbox constructor sets the environment variables, writes the source and
 * calendar files and then starts the bus, because the daemon and what it starts see the
 * environment as it is at that moment. Errors are not thrown: a constructor that cannot go on
 * stores a message and returns, and the caller asks failure() before using anything.
 */
#include "CalendarServerSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gio/gio.h>

namespace kavel::test {

namespace {

// Bounds one wait on the daemon, not the whole start: the launch and each read of its output get
// up to 10 s of their own.
constexpr int startTimeoutMs = 10000;

// Creates the parent folders first, since opening a file does not. A failed open and a short write
// both give false.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unset variable gives an empty string, which the sandbox takes as a reason to stop.
QString folder(const char* variable)
{
    return QString::fromUtf8(qgetenv(variable));
}

} // namespace

TestSessionBus::TestSessionBus(const QProcessEnvironment& environment)
    : TestSessionBus({QStringLiteral("--session")}, environment)
{
}

std::unique_ptr<TestSessionBus> TestSessionBus::bare(const QString& folderPath)
{
    // The configuration names no service directory, so the daemon has nothing to start on demand.
    // The socket lies in the same folder, which therefore has to outlive the bus.
    const QString config = QDir(folderPath).filePath(QStringLiteral("bare-bus.conf"));
    const QByteArray text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=" +
        folderPath.toUtf8() +
        "</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    if (!write(config, text))
        return nullptr;
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<TestSessionBus>(new TestSessionBus({QStringLiteral("--config-file=") + config},
                                                              QProcessEnvironment::systemEnvironment()));
}

TestSessionBus::TestSessionBus(const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_failure = QStringLiteral("no dbus-daemon");
        return;
    }
    QProcessEnvironment daemonEnvironment = environment;
    // Drops the address of a bus that is already running, so the daemon does not hand it on to the
    // services it starts.
    daemonEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon.setProcessEnvironment(daemonEnvironment);
    // The daemon prints its address once it listens.
    m_daemon.start(program, arguments + QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    bool started = m_daemon.waitForStarted(startTimeoutMs);
    // Output may arrive in pieces, so this waits until a whole line is there. A daemon that exits
    // early or stays silent ends the loop with started false.
    while (started && !m_daemon.canReadLine())
        started = m_daemon.waitForReadyRead(startTimeoutMs);
    if (!started) {
        m_failure = QStringLiteral("the bus daemon did not start: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    // Has to come before g_bus_get_sync, which takes the session bus address from this variable.
    // The trim removes the line break that would otherwise be part of the address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_daemon.readLine().trimmed());
    GError* error = nullptr;
    m_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!m_connection) {
        m_failure = QString::fromUtf8(error ? error->message : "no connection to the bus");
        if (error)
            g_error_free(error);
        return;
    }
    // The connection is shared by the whole process and may have other holders when the destructor
    // kills the daemon.
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
}

TestSessionBus::~TestSessionBus()
{
    if (m_connection)
        g_object_unref(m_connection);
    // Also false when no daemon was found, as the process was then not started.
    if (m_daemon.state() != QProcess::NotRunning) {
        // Our own daemon, by its handle; the services it started leave with their bus.
        m_daemon.kill();
        m_daemon.waitForFinished(startTimeoutMs);
    }
}

CalendarServerSandbox::CalendarServerSandbox(const QByteArray& calendar)
{
    const QString config = folder("XDG_CONFIG_HOME");
    const QString data = folder("XDG_DATA_HOME");
    // QDir takes an empty path as the working directory, so going on would seed the files there.
    if (config.isEmpty() || data.isEmpty()) {
        m_failure = QStringLiteral("no throw-away XDG folders");
        return;
    }
    const QString runtime = QDir(folder("HOME")).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG base directory rules want the runtime folder open to its owner alone.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    // No settings daemon here; the server and the client keep their settings in memory.
    qputenv("GSETTINGS_BACKEND", "memory");

    // The closing slash matters, as file names are appended directly. The name before ".source"
    // becomes the source's UID: "kavel-test.source" is the calendar that clients look up as
    // "kavel-test".
    const QString sources = QDir(config).filePath(QStringLiteral("evolution/sources/"));
    // Stops at the first file that cannot be written. The calendar's content goes to the data
    // folder under the same UID, here evolution/calendar/kavel-test/calendar.ics, where the local
    // backend keeps it.
    const bool seeded =
        write(sources + QLatin1String(calendarUid) + QStringLiteral(".source"),
              "[Data Source]\nDisplayName=Kavel Test\nEnabled=true\nParent=local-stub\n\n"
              "[Calendar]\nBackendName=local\n") &&
        write(sources + QLatin1String(disabledUid) + QStringLiteral(".source"),
              "[Data Source]\nDisplayName=Switched Off\nEnabled=false\nParent=local-stub\n\n"
              "[Calendar]\nBackendName=local\n") &&
        write(sources + QStringLiteral("kavel-me.source"),
              "[Data Source]\nDisplayName=Me\nEnabled=true\n\n[Mail Identity]\nName=Me\nAddress=me@example.org\n") &&
        write(QDir(data).filePath(QStringLiteral("evolution/calendar/%1/calendar.ics").arg(QLatin1String(calendarUid))),
              calendar);
    if (!seeded) {
        m_failure = QStringLiteral("could not seed the calendar server's folders");
        return;
    }
    // The process environment now holds the folders; the daemon and its services take them over.
    m_bus = std::make_unique<TestSessionBus>(QProcessEnvironment::systemEnvironment());
}

} // namespace kavel::test
