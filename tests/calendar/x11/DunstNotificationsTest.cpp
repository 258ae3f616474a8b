// The reminder notification on a real notification server: dunst on the binary's own X server
// and a private message bus, driven with dunstctl as a user would.
#include "support/XServerApplication.h"

#include "calendar/notifications/FreedesktopNotifications.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "ui/window/WindowActivation.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Runs the reminder delivery against a live dunst. SetUp writes dunst's configuration and a menu
// script into a temporary directory, starts dunst on the test display and the private bus, then
// connects a client to that same bus. The tests build their delivery on this client, send through
// deliver(), check the number of notifications through displayed() and act as the user through
// dunstctl(). Answers come back as callbacks that need the event loop, so the tests wait with
// qWaitFor rather than block.
struct DunstFixture : ::testing::Test {
    // Bus and directory stand before the process because members are destroyed in reverse order:
    // dunst goes first, while its bus and configuration still exist.
    PrivateBus bus;
    QTemporaryDir dir;
    QProcess dunst;
    // Gets its real connection in SetUp, so nothing may be sent through it earlier.
    QDBusConnection client{QString()};
    // The menu script looks for the German wording "15 Minuten", so German has to stay set for as
    // long as the fixture lives.
    ScopedLanguage german{AppLanguage::de};

    void SetUp() override
    {
        if (testDisplay().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dunst")).isEmpty())
            KAVEL_SKIP("no X server or no dunst");
        ASSERT_TRUE(bus.isUp());
        ASSERT_TRUE(dir.isValid());
        // Picks the line of the snooze action from the context menu dunst offers.
        const QString menu = dir.filePath(QStringLiteral("menu.sh"));
        // Takes the menu entries on standard input and prints the chosen one, as dmenu does. With
        // -m1 only the first match is printed; without a match the output is empty and nothing is
        // chosen.
        writeExecutable(menu, "#!/bin/sh\ngrep -m1 'snooze\\|15 Minuten'\n");
        const QString config = dir.filePath(QStringLiteral("dunstrc"));
        QFile rc(config);
        ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
        // A timeout of 0 keeps low and normal notifications up until something closes them, so the
        // counts in the tests do not depend on how long a step takes.
        rc.write("[global]\n    dmenu = " + menu.toUtf8() +
                 "\n    browser = /bin/true\n[urgency_low]\n    timeout = 0\n[urgency_normal]\n    timeout = 0\n");
        // Closing flushes the file, which must be complete before dunst starts and reads it.
        rc.close();
        dunst.setProcessEnvironment(environment());
        dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
        ASSERT_TRUE(dunst.waitForStarted(10000));
        client = bus.connect(QStringLiteral("kavel-dunst-client"));
        // A started process does not yet own its name on the bus. Without this wait the first
        // delivery could go out before a server is there to take it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return client.interface()->isServiceRegistered(FreedesktopNotifications::service).value(); }, 20000));
    }
    // Runs after a failed SetUp too, hence the check of the state: dunst may never have started.
    // It gets five seconds to end by itself before it is killed, and the last wait collects the
    // process.
    void TearDown() override
    {
        if (dunst.state() != QProcess::NotRunning) {
            dunst.terminate();
            if (!dunst.waitForFinished(5000))
                dunst.kill();
            dunst.waitForFinished(5000);
        }
    }

    // Shared by dunst and dunstctl so that both meet on the same bus. HOME points into the
    // temporary directory to keep the user's own settings out.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(testDisplay()));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("HOME"), dir.path());
        return env;
    }
    static void writeExecutable(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // dunst runs the script as a command, so the owner's execute bit is added to the
        // permissions the file already has.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // dunstctl's answer, trimmed; none when it failed.
    std::optional<QString> dunstctl(const QStringList& arguments) const
    {
        QProcess ctl;
        ctl.setProcessEnvironment(environment());
        ctl.start(QStringLiteral("dunstctl"), arguments);
        if (!ctl.waitForFinished(20000) || ctl.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    }
    // Asks again until the count matches or the time is up. A failed dunstctl gives no value,
    // which equals no number and so counts as not yet.
    bool displayed(int n) const
    {
        return QTest::qWaitFor([&] { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}) == QString::number(n); },
                               20000);
    }
    // False both when the delivery reports failure and when no report comes within 20 seconds.
    bool deliver(SystemReminderDelivery& delivery)
    {
        std::optional<bool> done;
        delivery.deliver([&](bool d) { done = d; });
        return QTest::qWaitFor([&] { return done.has_value(); }, 20000) && *done;
    }
};

TEST_F(DunstFixture, TheReminderReplacesItselfClosesAndAnswersItsDefaultAndSnoozeActions)
{
    FreedesktopNotifications center(client);
    SystemReminderDelivery delivery(center);
    int opens = 0;
    int snoozes = 0;
    delivery.onOpen = [&] { ++opens; };
    delivery.onSnooze = [&] { ++snoozes; };

    std::optional<bool> allowed;
    delivery.requestPermission([&](bool a) { allowed = a; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return allowed.has_value(); }, 20000));
    EXPECT_TRUE(*allowed);

    ASSERT_TRUE(deliver(delivery));
    const quint32 first = delivery.heldId();
    ASSERT_TRUE(displayed(1));
    ASSERT_TRUE(deliver(delivery));
    // The same id and still one notification on display: the second delivery replaced the first
    // instead of adding to it.
    EXPECT_EQ(delivery.heldId(), first);
    EXPECT_TRUE(displayed(1));

    delivery.clear();
    EXPECT_TRUE(displayed(0));

    ASSERT_TRUE(deliver(delivery));
    ASSERT_TRUE(displayed(1));
    // Position 0 is the topmost notification, here the only one, and the call triggers its default
    // action.
    EXPECT_TRUE(dunstctl({QStringLiteral("action"), QStringLiteral("0")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens == 1; }, 20000));
    EXPECT_EQ(snoozes, 0);

    ASSERT_TRUE(deliver(delivery));
    ASSERT_TRUE(displayed(1));
    // Opens the context menu, which dunst hands to the script from SetUp; its answer selects the
    // snooze action. The count of opens must then still be 1 from the step before.
    EXPECT_TRUE(dunstctl({QStringLiteral("context")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snoozes == 1; }, 20000));
    EXPECT_EQ(opens, 1);
}

TEST_F(DunstFixture, AClickOnTheReminderBringsTheMinimisedMainWindowForward)
{
    FreedesktopNotifications center(client);
    SystemReminderDelivery delivery(center);
    // As the program wires it: the main window comes forward the way the tray panel's button
    // brings it, with the token the server hands over.
    QWidget window;
    window.setWindowTitle(QStringLiteral("KavelWorklog"));
    window.resize(400, 300);
    // Filled by one callback and read by the next, so the token has to arrive before the main
    // window is asked for.
    QString token;
    delivery.onActivationToken = [&](const QString& t) { token = t; };
    delivery.onOpenMainWindow = [&] { raiseWindow(&window, {token}); };
    int opens = 0;
    delivery.onOpen = [&] { ++opens; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());

    ASSERT_TRUE(deliver(delivery));
    ASSERT_TRUE(displayed(1));
    // The notification's default action, as a click on it sends.
    EXPECT_TRUE(dunstctl({QStringLiteral("action"), QStringLiteral("0")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens == 1; }, 20000));
    // Checked without waiting, so the window must already be restored when the count of opens is
    // seen. Becoming active takes a round trip through the X server and gets its own wait.
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 20000));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
