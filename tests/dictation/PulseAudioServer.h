#pragma once

// The test binary's own sound server: PulseAudio on a socket in a fresh folder, with one capture
// source "testmic" fed from a FIFO (16 kHz mono s16) and one null output. Qt's audio keeps the
// server it first met, so there is one for the whole process, started before any sound call;
// PULSE_SERVER points there. It ends, by its PID, with the process, and on its own when the process
// dies without an ending (an abort, a signal); its output goes to a file in its folder, so that it
// never holds the test runner's pipes. Tests unload what they load.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace kavel::test {

class PulseAudioServer {
public:
    static PulseAudioServer& shared()
    {
        static PulseAudioServer server;
        return server;
    }

    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    PulseAudioServer()
    {
        if (!m_dir.isValid())
            return;
        QDir().mkpath(m_dir.filePath(QStringLiteral("h")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("h")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        m_server.setProcessEnvironment(environment);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(path(QStringLiteral("server.log")));
        // The death signal comes when the thread that forks the server ends: the main thread.
        m_server.setChildProcessModifier([parent = ::getpid()] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
        });
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=0"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket(),
                        QStringLiteral("--load=module-pipe-source source_name=testmic file=") + fifo()
                            + QStringLiteral(" format=s16le rate=16000 channels=1 source_properties=device.description=testmic"),
                        QStringLiteral("--load=module-null-sink")});
        if (!m_server.waitForStarted(10000))
            return;
        qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket()).toLocal8Bit());
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (pactl({QStringLiteral("info")}).has_value()) {
                m_ready = true;
                return;
            }
            QThread::msleep(50);
        }
    }

    ~PulseAudioServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(10000);
        }
    }

    bool isReady() const { return m_ready; }
    QString socket() const { return m_dir.filePath(QStringLiteral("native")); }
    QString fifo() const { return m_dir.filePath(QStringLiteral("mic.fifo")); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Runs pactl against this server; its output, or none when it failed.
    std::optional<QString> pactl(const QStringList& arguments) const
    {
        QProcess process;
        // Always this server, also while the environment points sound connections elsewhere.
        process.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=unix:") + socket()} + arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    bool m_ready = false;
};

} // namespace kavel::test
