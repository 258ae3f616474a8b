// The session's sleep, user switch and screen lock reach the companion from a logind and a
// screen saver of the test's own, on a private bus.
#include "companion/controller/ControllerTestSupport.h"

#include "support/PrivateBus.h"
#include "support/TestSupport.h"
#include "ui/appearance/LinuxSystemEvents.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// The manager below hands out this path, and the session's own signals have to be sent from the
// same path to be recognised.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_7");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// As much of logind's manager as finding our session takes.
class SmallLogind final : public QDBusVirtualObject {
public:
    // QDBusVirtualObject demands this override; the empty text describes no interface to callers.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // GetSession is the one call answered here. Returning false leaves other calls to QtDBus,
        // which replies with an error.
        if (message.member() != u"GetSession")
            return false;
        // The path is wrapped as a D-Bus object path because logind's method returns that type and
        // not a plain string.
        connection.send(message.createReply({QVariant::fromValue(QDBusObjectPath(sessionPath))}));
        return true;
    }
};

struct Suspension : ControllerFixture {
    // Declared first and so destroyed last, after both connections have been released.
    PrivateBus bus;
    // Both connections begin unconnected and are replaced in SetUp once the bus is up. There are
    // two so that the signals cross the bus: the service sends, the client listens.
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
    SmallLogind logind;

    void SetUp() override
    {
        if (!bus.isUp())
            KAVEL_SKIP("no dbus-daemon to run a private bus");
        client = bus.connect(QStringLiteral("kavel-companion-client"));
        service = bus.connect(QStringLiteral("kavel-companion-service"));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
        // The screen saver's signals count only from the owner of its name.
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind));
    }
    // The object is taken off the connection while logind, a member of this fixture, still exists.
    // Without a bus nothing was registered.
    void TearDown() override
    {
        if (bus.isUp())
            service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    }
    void send(const QString& path, const QString& interface, const QString& name, const QVariantList& args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal.setArguments(args);
        // A failed assertion leaves only this helper; the calling test goes on to its wait.
        ASSERT_TRUE(service.send(signal));
    }
};

TEST_F(Suspension, SleepUserSwitchAndEachKindOfLockStopTheLiveSession)
{
    // One bus plays both the system bus (logind) and the session bus (the screen saver).
    LinuxSystemEvents session(client, QString());
    session.watchScreenSaver(client);
    QSignalSpy watched(&session, &LinuxSystemEvents::sessionWatched);
    // D-Bus does not keep signals for late listeners, so nothing may be sent before the session
    // has been found and is being watched.
    ASSERT_TRUE(watched.wait(30000));
    CompanionController& c = make(true, true, nullptr, &session);

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    struct Case {
        const char* name;
        std::function<void()> send;
        std::function<void()> undo;
        // The signal by which the system events report that the undo has arrived.
        void (SystemEvents::*undone)();
    };
    const std::vector<Case> cases{
        {"will sleep",
         [&] {
             // The argument gives the direction: logind sends true before sleeping and false after
             // waking.
             send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("PrepareForSleep"), {true});
         },
         [&] {
             send(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("PrepareForSleep"), {false});
         },
         &SystemEvents::wokeFromSleep},
        {"session resigned",
         [&] {
             // The arguments are the interface, its changed values and the names of invalidated
             // properties. Active turning false means that another session has come to the front.
             send(sessionPath, properties, QStringLiteral("PropertiesChanged"),
                  {sessionInterface, QVariantMap{{QStringLiteral("Active"), false}}, QStringList{}});
         },
         [&] {
             send(sessionPath, properties, QStringLiteral("PropertiesChanged"),
                  {sessionInterface, QVariantMap{{QStringLiteral("Active"), true}}, QStringList{}});
         },
         &SystemEvents::sessionActivated},
        {"logind lock", [&] { send(sessionPath, sessionInterface, QStringLiteral("Lock"), {}); },
         [&] { send(sessionPath, sessionInterface, QStringLiteral("Unlock"), {}); }, &SystemEvents::screenUnlocked},
        {"screen saver",
         [&] {
             // This lock reaches the companion by the screen saver's own signal, without logind,
             // but its way back ends in the same screenUnlocked.
             send(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
                  QStringLiteral("ActiveChanged"), {true});
         },
         [&] {
             send(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
                  QStringLiteral("ActiveChanged"), {false});
         },
         &SystemEvents::screenUnlocked},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The case before has closed its session, so each case needs a new live one. The closed
        // ones stay in the journal, which is why the session is looked up by its id below.
        c.switchTask();
        ASSERT_TRUE(c.active());
        const QUuid id = c.active()->id;
        k.send();
        // The signal is delivered only while the event loop runs. 30 s is the limit for a slow
        // machine, not an expected delay.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.active(); }, 30000));
        const auto s = std::find_if(sessions().begin(), sessions().end(), [&](auto& x) { return x.id == id; });
        EXPECT_EQ(s->phase, CompanionPhase::review);
        // The session is marked for recovery just as after a direct call of suspend().
        EXPECT_TRUE(s->recoveryRequired);
        // The way back stops nothing: the next case starts its session after it arrived.
        QSignalSpy back(&session, k.undone);
        // The spy has to exist before the signal is sent; wait() then runs the event loop that
        // delivers it.
        k.undo();
        ASSERT_TRUE(back.wait(30000));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
