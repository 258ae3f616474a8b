#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

typedef struct _GDBusConnection GDBusConnection;

namespace kavel::test {

// A bus daemon of the test's own that becomes this process's session bus. GLib keeps one
// session bus per process and ends the process when it goes away; this connection is told not to.
class TestSessionBus {
public:
    // A daemon with the standard session setup, which starts the services installed here.
    explicit TestSessionBus(const QProcessEnvironment& environment);
    // A daemon that can start no service at all, listening in `folder`.
    static std::unique_ptr<TestSessionBus> bare(const QString& folder);
    ~TestSessionBus();
    TestSessionBus(const TestSessionBus&) = delete;
    TestSessionBus& operator=(const TestSessionBus&) = delete;

    // Empty when the bus is up; else what went wrong.
    const QString& failure() const { return m_failure; }

private:
    TestSessionBus(const QStringList& arguments, const QProcessEnvironment& environment);

    QProcess m_daemon;
    GDBusConnection* m_connection = nullptr;
    QString m_failure;
};

// The desktop's calendar server behind a bus of the test's own, over the test's throw-away home:
// an enabled calendar "kavel-test" holding `calendar`, a disabled one, and the user's mail
// identity me@example.org. The bus starts the server on first use, and the server sees the bus
// daemon's environment, so the folders are set before the daemon starts. One per process.
class CalendarServerSandbox {
public:
    static constexpr const char* calendarUid = "kavel-test";
    static constexpr const char* disabledUid = "kavel-off";

    explicit CalendarServerSandbox(const QByteArray& calendar);

    const QString& failure() const { return m_bus ? m_bus->failure() : m_failure; }

private:
    std::unique_ptr<TestSessionBus> m_bus;
    QString m_failure;
};

} // namespace kavel::test
