// The notification client against a server of the test's own on a private bus: what no real
// server does on request (refusing, being absent, answers about ids that are not ours).
#include "calendar/notifications/FreedesktopNotifications.h"
#include "calendar/reminders/SystemReminderDelivery.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// Notify hands out ids from 1 (or keeps the replaced one), CloseNotification closes; every call
// is recorded. `refuses` answers Notify with an error.
class TestNotificationServer final : public QDBusVirtualObject {
public:
    explicit TestNotificationServer(QDBusConnection bus) : m_bus(std::move(bus)) {}
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the call was answered here; for false Qt itself replies with an
    // error, so a member not named below still reaches the caller as a failed call.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Recorded before the dispatch, so calls that are refused or unknown are counted as well.
        calls.push_back(message);
        if (message.member() == u"GetServerInformation") {
            connection.send(message.createReply({QStringLiteral("test"), QStringLiteral("kavel"),
                                                 QStringLiteral("1"), QStringLiteral("1.2")}));
        } else if (message.member() == u"Notify") {
            if (refuses) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                         QStringLiteral("no")));
                // A refusal is still a handled call. It leaves before the id is taken, so `lastId`
                // does not advance for a Notify that failed.
                return true;
            }
            // The second argument of Notify is the id to replace, with 0 asking for a new
            // notification.
            const quint32 replaces = message.arguments().at(1).toUInt();
            // The counter advances only when nothing is replaced: a first Notify gets 1, one that
            // replaces 1 gets 1 again and leaves `lastId` at 1. Both branches are quint32, so the
            // reply carries the unsigned type the interface prescribes.
            connection.send(message.createReply({QVariant::fromValue(replaces ? replaces : ++lastId)}));
        } else if (message.member() == u"CloseNotification") {
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    // Emits one of the server's signals, as the server would.
    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        // Sent over the server's own connection, so the bus stamps it with the same sender that
        // answered Notify. A signal sent over another connection differs in just that.
        QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifications::path,
                                                         FreedesktopNotifications::interface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
    int count(const char16_t* member) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const QDBusMessage& m) { return m.member() == member; }));
    }
    // Searches from the end for the newest call. At least one call of `member` must have been
    // recorded, so tests wait for the answer first. The reference points into `calls` and may
    // dangle once a further call is recorded; copy the message to keep it.
    const QDBusMessage& last(const char16_t* member) const
    {
        return *std::find_if(calls.rbegin(), calls.rend(), [&](const QDBusMessage& m) { return m.member() == member; });
    }

    bool refuses = false;
    quint32 lastId = 0;
    std::vector<QDBusMessage> calls;

private:
    QDBusConnection m_bus;
};

// Client, server and stranger each have a connection of their own, and so a different unique name
// on the bus. `bus` is declared first and therefore outlives the connections and the server
// object.
struct NotificationFixture : ::testing::Test {
    PrivateBus bus;
    // QDBusConnection has no default constructor, so the three start as unconnected handles and
    // are replaced in SetUp.
    QDBusConnection client{QString()};
    QDBusConnection serverBus{QString()};
    QDBusConnection strangerBus{QString()};
    std::unique_ptr<TestNotificationServer> server;
    ScopedLanguage german{AppLanguage::de};

    void SetUp() override
    {
        if (!bus.isUp())
            KAVEL_SKIP("no dbus-daemon to run a private bus");
        client = bus.connect(QStringLiteral("kavel-notify-client"));
        serverBus = bus.connect(QStringLiteral("kavel-notify-server"));
        strangerBus = bus.connect(QStringLiteral("kavel-notify-stranger"));
        ASSERT_TRUE(client.isConnected() && serverBus.isConnected() && strangerBus.isConnected());
        server = std::make_unique<TestNotificationServer>(serverBus);
    }
    void TearDown() override
    {
        // `server` is still null when SetUp skipped or failed, and TearDown runs even then.
        // Otherwise the object leaves the bus before the fixture's members are destroyed, so that
        // no call can reach a deleted server.
        if (server)
            serverBus.unregisterObject(FreedesktopNotifications::path);
    }
    // Kept out of SetUp because one test needs the time before a server exists. The object is
    // registered before the name: whoever sees the name appear can call the object at once.
    void startServer()
    {
        ASSERT_TRUE(serverBus.registerVirtualObject(FreedesktopNotifications::path, server.get()));
        ASSERT_TRUE(serverBus.registerService(FreedesktopNotifications::service));
    }
};

TEST_F(NotificationFixture, PermissionIsAServerThatAnswersAndWithoutOneNothingIsShown)
{
    FreedesktopNotifications center(client);
    QSignalSpy appeared(&center, &NotificationCenter::serverAppeared);
    SystemReminderDelivery delivery(center);
    std::optional<bool> allowed;
    delivery.requestPermission([&](bool a) { allowed = a; });
    // Client and server share this thread's event loop, so answers arrive only while it runs. The
    // wait ends as soon as the condition holds; 30 seconds is just the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allowed.has_value(); }, 30000));
    // With nobody owning the service name the callback still has to run, with false; an answer
    // that never came would fail at the wait above.
    EXPECT_FALSE(*allowed);
    std::optional<bool> delivered;
    delivery.deliver([&](bool d) { delivered = d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.has_value(); }, 30000));
    EXPECT_FALSE(*delivered);

    EXPECT_EQ(appeared.count(), 0);

    // A server that comes later is announced, so that a refusal can be looked at again.
    startServer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return appeared.count() == 1; }, 30000));
    // Emptied first, or the wait below would end at once on the earlier refusal.
    allowed.reset();
    delivery.requestPermission([&](bool a) { allowed = a; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return allowed.has_value(); }, 30000));
    EXPECT_TRUE(*allowed);
}

TEST_F(NotificationFixture, TheReminderReplacesItselfIsClosedByIdAndARefusalFailsTheDelivery)
{
    startServer();
    FreedesktopNotifications center(client);
    SystemReminderDelivery delivery(center);
    // Adds 1 for a success and 0 for a failure, so a failed delivery lets the wait run out.
    int delivered = 0;
    delivery.deliver([&](bool d) { delivered += d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 1; }, 30000));
    // A copy, because the second Notify grows the vector that `last` refers into.
    const QDBusMessage first = server->last(u"Notify");
    EXPECT_EQ(first.arguments().at(1).toUInt(), 0u);
    EXPECT_EQ(first.arguments().at(3).toString(), l10n(u"Ein kurzer Rückblick?"));
    // Actions travel as one flat list of key and label in turn. The keys come back in
    // ActionInvoked, while the labels are only shown.
    EXPECT_EQ(first.arguments().at(5).toStringList(),
              (QStringList{QStringLiteral("default"), l10n(u"Öffnen"), QStringLiteral("snooze"),
                           l10n(u"15 Minuten später")}));
    // The last argument is the expiry time; -1 leaves it to the server.
    EXPECT_EQ(first.arguments().at(7).toInt(), -1);

    delivery.deliver([&](bool d) { delivered += d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered == 2; }, 30000));
    // The second delivery names id 1 as the one to replace, the server answers with 1 again, and
    // so the held id stays the same.
    EXPECT_EQ(server->last(u"Notify").arguments().at(1).toUInt(), 1u);
    EXPECT_EQ(delivery.heldId(), 1u);

    delivery.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->count(u"CloseNotification") == 1; }, 30000));
    EXPECT_EQ(server->last(u"CloseNotification").arguments().at(0).toUInt(), 1u);
    // Back to 0, the value that stands for no notification, so a later delivery has nothing to
    // replace.
    EXPECT_EQ(delivery.heldId(), 0u);

    server->refuses = true;
    // An optional instead of the counter: adding false would look the same as a callback that
    // never ran.
    std::optional<bool> refused;
    delivery.deliver([&](bool d) { refused = d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.has_value(); }, 30000));
    EXPECT_FALSE(*refused);
}

TEST_F(NotificationFixture, OnlyAnswersAboutOurIdsFromTheServerThatGaveThemCount)
{
    startServer();
    FreedesktopNotifications center(client);
    SystemReminderDelivery delivery(center);
    QStringList heard;
    // All four callbacks write into one list, so the order between them is checked too.
    delivery.onOpen = [&] { heard << QStringLiteral("open"); };
    delivery.onSnooze = [&] { heard << QStringLiteral("snooze"); };
    delivery.onOpenMainWindow = [&] { heard << QStringLiteral("window"); };
    delivery.onActivationToken = [&](const QString& token) { heard << token; };
    bool posted = false;
    delivery.deliver([&](bool d) { posted = d; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted; }, 30000));
    std::optional<quint32> meeting;
    // Posted past the delivery, straight through the client, so this id belongs to the client but
    // is not the reminder's.
    center.post({NotificationCategory::meetingStart, QStringLiteral("Meeting"), {}, {}, 0},
                [&](std::optional<quint32> id) { meeting = id; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return meeting.has_value(); }, 30000));
    ASSERT_TRUE(*meeting);

    // Someone else's notification, and a stranger claiming ours.
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(quint32(77)), QStringLiteral("default")});
    // Path, interface, member and the id 1 are all those of the real reminder; only the sender is
    // wrong.
    QDBusMessage forged = QDBusMessage::createSignal(FreedesktopNotifications::path,
                                                     FreedesktopNotifications::interface, QStringLiteral("ActionInvoked"));
    forged.setArguments({QVariant::fromValue(quint32(1)), QStringLiteral("snooze")});
    strangerBus.send(forged);
    // A round trip of the stranger's: the bus has routed its signal before the server's below.
    strangerBus.interface()->serviceOwner(FreedesktopNotifications::service);
    // Then the real answers, in the order a server sends them.
    server->emitSignal(QStringLiteral("ActivationToken"), {QVariant::fromValue(quint32(1)), QStringLiteral("token-1")});
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(quint32(1)), QStringLiteral("snooze")});
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(quint32(1)), QStringLiteral("default")});
    // The click on the meeting's id leads to the main window alone, without opening the reminder.
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(*meeting), QStringLiteral("default")});
    // A click on the reminder brings the main window before it opens the reminder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 5; }, 30000));
    // The two foreign signals were sent first. Had one been accepted, its entry would stand before
    // the token and the whole list would differ.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("token-1"), QStringLiteral("snooze"), QStringLiteral("window"),
                                  QStringLiteral("open"), QStringLiteral("window")}));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
