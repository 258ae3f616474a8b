// The global hot key on a real X server (an Xvfb of the test's own, keys sent with xdotool), and
// where an X grab is taken at all.
#include "capture/hotkey/GlobalHotKey.h"
#include "capture/hotkey/QuickCaptureShortcut.h"
#include "capture/hotkey/XcbGlobalHotKey.h"
#include "capture/quick/QuickCaptureController.h"

#include "capture/CaptureTestSupport.h"
#include "store/WorklogStoreSheets.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Xvfb on a display number it picks itself and reports once it accepts clients; stopped with
// the test.
class XServer {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return false;
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                  QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                  // Without it the server resets whenever its last client leaves.
                                                  QStringLiteral("-noreset"),
                                                  QStringLiteral("-screen"), QStringLiteral("0"),
                                                  QStringLiteral("640x480x24")});
        if (!m_process.waitForStarted(10000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        display = ':' + m_process.readLine().trimmed();
        return display.size() > 1;
    }
    ~XServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Types the combination with the XTEST extension, as a keyboard would.
    bool sendShortcut() const
    {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QuickCaptureShortcut::keySequenceText()});
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

    QByteArray display;

private:
    QProcess m_process;
};

TEST(QuickCaptureHotKeyTest, TheKeyOpensThePanelAndAHeldKeyIsReported)
{
    XServer server;
    if (!server.start())
        KAVEL_SKIP("Xvfb or xdotool is not installed");

    CaptureFixture f;
    int mainOpened = 0;
    const auto make = [&] {
        return std::make_unique<QuickCaptureController>(
            *f.store, nullptr, true, [&f] { return f.now(); }, std::make_unique<XcbGlobalHotKey>(server.display),
            [&mainOpened] { ++mainOpened; },
            [](WorklogStore&, const PendingChange&, std::function<void()>) { return new QWidget; });
    };

    {
        auto controller = make();
        ASSERT_FALSE(controller->registrationError());
        ASSERT_TRUE(server.sendShortcut());
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller->panel() != nullptr; }, 10000));
        EXPECT_TRUE(storeSheets(*f.store).quickCapturePresented());
        controller->cancel();
        EXPECT_FALSE(storeSheets(*f.store).quickCapturePresented());
    }

    // Another client holds the combination: the controller says so and holds nothing.
    XcbGlobalHotKey other(server.display);
    ASSERT_EQ(other.grab([](std::uint32_t) {}), GlobalHotKey::Status::registered);
    auto refused = make();
    EXPECT_TRUE(refused->registrationError());
    // Once the other lets go, switching on again takes the key.
    other.release();
    refused->setEnabled(true);
    EXPECT_FALSE(refused->registrationError());
    ASSERT_TRUE(server.sendShortcut());
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused->panel() != nullptr; }, 10000));
    EXPECT_EQ(mainOpened, 0);
}

// An X grab is taken only where the program's windows are X windows on an X session: a
// compositor started from a console offers XWayland's display with the session type "tty".
TEST(QuickCaptureHotKeyTest, AnXGrabIsTakenOnlyWhereItReachesTheDesktop)
{
    struct Row {
        const char* platform;
        const char* session;
        const char* display;
        bool reaches;
    };
    const Row rows[] = {
        {"xcb", "x11", ":0", true},
        {"xcb", "", ":1", true},
        {"xcb", "wayland", ":0", false},
        {"wayland", "tty", ":0", false},
        {"wayland-egl", "", ":0", false},
        {"wayland", "wayland", "", false},
        {"xcb", "x11", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.platform) + " / " + row.session + " / " + row.display);
        EXPECT_EQ(xGrabReachesDesktop(QString::fromLatin1(row.platform), QString::fromLatin1(row.session),
                                      QString::fromLatin1(row.display)),
                  row.reaches);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
