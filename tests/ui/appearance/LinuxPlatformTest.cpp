// The Linux side of the desktop events: the portal's colour scheme and animation setting,
// logind's sleep signal and timedate1's zone change, each against stand-in services on a private
// message bus, and the zone file watch on a file of our own.
#include "ui/appearance/LinuxSystemEvents.h"
#include "ui/appearance/PortalColorScheme.h"
#include "ui/appearance/PortalMotionPreference.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::PrivateBus;

// Answers the portal's Read with the stored value of the asked setting, wrapped in as many
// variants as old portals do, and with the portal's error for a setting it does not have.
class FakePortal final : public QDBusVirtualObject {
public:
    // Keys: the setting's namespace, a space and its key.
    explicit FakePortal(std::map<QString, QVariant> values) : m_values(std::move(values)) {}
    QString introspect(const QString&) const override { return {}; }
    // Returning false leaves the call to Qt, which answers it with an error. Returning true means
    // the reply is taken care of here, so each such path must send one first.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u"Read" || message.arguments().size() != 2)
            return false;
        const QString name = message.arguments().at(0).toString() + u' ' + message.arguments().at(1).toString();
        const auto found = m_values.find(name);
        if (found == m_values.end()) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
            // The error has been sent as the reply, so the call counts as handled even though the
            // setting does not exist.
            return true;
        }
        // The value is wrapped twice: a stored uint 1 reaches the reader as a variant holding a
        // variant holding 1, and the reader has to unwrap both.
        const QVariant inner = QVariant::fromValue(QDBusVariant(found->second));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    std::map<QString, QVariant> m_values;
};

class LinuxPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isUp())
            KAVEL_SKIP("no dbus-daemon to run a private bus");
        client = bus.connect(QStringLiteral("kavel-test-client"));
        service = bus.connect(QStringLiteral("kavel-test-service"));
        // A fatal failure during set-up keeps the test body from running, so the tests may take
        // both connections as working.
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(service.isConnected());
    }

    // Sending only queues the signal and does not wait for a receiver, so a test has to wait for
    // the effect afterwards. The assertion leaves only this helper: after a failed send the test
    // goes on, though it is marked as failed.
    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& args)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(args);
        ASSERT_TRUE(service.send(message));
    }

    // Declared before the connections so that it is destroyed after them.
    PrivateBus bus;
    // Both connections start as unconnected placeholders, because the type has no default
    // constructor. SetUp() puts the real ones in their place.
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
};

TEST_F(LinuxPlatformTest, PortalColorSchemeReadsAtStartAndFollowsChanges)
{
    FakePortal portal({{QStringLiteral("org.freedesktop.appearance color-scheme"), QVariant::fromValue(uint(1))}});
    // The name and the object have to be on the bus before the scheme is built, because it asks
    // for the value right at its start.
    ASSERT_TRUE(service.registerService(PortalColorScheme::service));
    ASSERT_TRUE(service.registerVirtualObject(PortalColorScheme::path, &portal));

    PortalColorScheme scheme(client);
    QSignalSpy changes(&scheme, &SystemColorScheme::changed);
    // The answer is handled in the event loop, which first runs inside this wait, so a spy made
    // after the constructor does not miss it.
    ASSERT_TRUE(changes.wait(30000));
    EXPECT_TRUE(scheme.prefersDark());

    const QString settings = PortalColorScheme::interface;
    const QString path = PortalColorScheme::path;
    // Another setting, then the scheme: only the scheme counts.
    emitSignal(path, settings, QStringLiteral("SettingChanged"),
               {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                QVariant::fromValue(QDBusVariant(uint(2)))});
    emitSignal(path, settings, QStringLiteral("SettingChanged"),
               {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                QVariant::fromValue(QDBusVariant(uint(2)))});
    // Signals from one connection arrive in the order sent, so once the scheme's change is heard,
    // the accent colour before it has been dealt with too.
    ASSERT_TRUE(changes.wait(30000));
    EXPECT_FALSE(scheme.prefersDark());
    // One change came from the first read (1, dark) and one from the signal (2, not dark).
    EXPECT_EQ(changes.count(), 2);
    // The portal is a local object and goes away before the connection does, so its path is given
    // up first.
    service.unregisterObject(PortalColorScheme::path);
}

TEST_F(LinuxPlatformTest, MotionFollowsTheDesktopsAnimationSetting)
{
    // Only the GNOME setting exists here, so a read of the KDE one is answered with the not-found
    // error.
    FakePortal portal({{QStringLiteral("org.gnome.desktop.interface enable-animations"), QVariant(false)}});
    ASSERT_TRUE(service.registerService(PortalColorScheme::service));
    ASSERT_TRUE(service.registerVirtualObject(PortalColorScheme::path, &portal));

    PortalMotionPreference motion(client);
    EXPECT_FALSE(motion.reducesMotion()) << "nothing waits for the portal's answer";
    // The spy may be set up after the first check because the answer cannot be handled before the
    // event loop runs.
    QSignalSpy changes(&motion, &PortalMotionPreference::changed);
    ASSERT_TRUE(changes.wait(30000));
    EXPECT_TRUE(motion.reducesMotion()) << "the KDE setting the portal lacks changes nothing";

    // Another setting leaves it; the switch turned on again brings the motion back.
    const QString settings = PortalColorScheme::interface;
    const QString path = PortalColorScheme::path;
    emitSignal(path, settings, QStringLiteral("SettingChanged"),
               {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("cursor-blink"),
                QVariant::fromValue(QDBusVariant(true))});
    emitSignal(path, settings, QStringLiteral("SettingChanged"),
               {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                QVariant::fromValue(QDBusVariant(true))});
    // The cursor signal was sent first and is handled first, so a change it wrongly caused would
    // show up in the count below.
    ASSERT_TRUE(changes.wait(30000));
    EXPECT_FALSE(motion.reducesMotion());
    EXPECT_EQ(changes.count(), 2);
    service.unregisterObject(PortalColorScheme::path);
}

TEST_F(LinuxPlatformTest, SleepAndZoneSignalsBecomeSessionEvents)
{
    // The service connection owns both names and also sends the signals below, so they come from
    // the owner, as on a real system.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.timedate1")));
    LinuxSystemEvents events(client, QString());
    QSignalSpy wakes(&events, &SystemEvents::wokeFromSleep);
    QSignalSpy zones(&events, &SystemEvents::timeZoneChanged);

    const QString login = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    emitSignal(login, manager, QStringLiteral("PrepareForSleep"), {true}); // going to sleep: nothing yet
    // The argument is true before sleeping and false after waking, so only this second signal is a
    // wake.
    emitSignal(login, manager, QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(wakes.wait(30000));
    EXPECT_EQ(wakes.count(), 1);

    const QString timedate = QStringLiteral("/org/freedesktop/timedate1");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString iface = QStringLiteral("org.freedesktop.timedate1");
    // The properties interface reports every property of the service. A change of NTP alone must
    // not pass for a zone change.
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{{QStringLiteral("NTP"), true}}, QStringList{}});
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{{QStringLiteral("Timezone"), QStringLiteral("Europe/Warsaw")}}, QStringList{}});
    ASSERT_TRUE(zones.wait(30000));
    // A service may also just name a property as invalidated without giving its new value. The
    // zone is then in the list and not in the map, and that counts as a change as well.
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{}, QStringList{QStringLiteral("Timezone")}});
    ASSERT_TRUE(zones.wait(30000));
    // One change is from the value and one from the invalidated name, while the NTP signal added
    // none.
    EXPECT_EQ(zones.count(), 2);
    EXPECT_TRUE(events.watchesClock());
}

// logind's manager as far as GetSession("auto") goes: it names our session's object.
class FakeLoginManager final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // The argument is not looked at: any GetSession call gets the same session, and any other
        // call is left unhandled.
        if (message.member() != u"GetSession")
            return false;
        // The path is sent as a D-Bus object path and not as plain text, because the two are
        // different types in a reply.
        connection.send(message.createReply(
            {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_32")))}));
        return true;
    }
};

TEST_F(LinuxPlatformTest, SleepTheScreenLockAndUserSwitchingOfOurSessionBecomeSessionEvents)
{
    FakeLoginManager manager;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &manager));
    LinuxSystemEvents events(client, QString());
    QSignalSpy watched(&events, &LinuxSystemEvents::sessionWatched);
    // The session's path comes with the answer to GetSession, so nothing about the session can be
    // checked or signalled before this.
    ASSERT_TRUE(watched.wait(30000));
    EXPECT_EQ(events.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/_32"));
    // The session's signals are asked for without waiting for the bus; it has taken those match
    // rules once it answers a later call on the same connection, and only then are the signals
    // below sure to reach the events (a busy machine lost one of them now and then).
    ASSERT_TRUE(client.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value());

    QStringList heard;
    // All six signals write into one list, which shows their order across kinds as well as any
    // duplicate. Separate spies would give only a count for each.
    for (auto [signal, name] : {std::pair{&SystemEvents::willSleep, "sleep"}, std::pair{&SystemEvents::wokeFromSleep, "wake"},
                                std::pair{&SystemEvents::screenLocked, "lock"}, std::pair{&SystemEvents::screenUnlocked, "unlock"},
                                std::pair{&SystemEvents::sessionDeactivated, "away"},
                                std::pair{&SystemEvents::sessionActivated, "back"}})
        QObject::connect(&events, signal, &events, [&heard, name] { heard << QString::fromUtf8(name); });

    const QString session = events.sessionPath();
    const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    // Sends a change of a single session property, in the form logind uses for its lock hint and
    // its active state.
    const auto changed = [&](const char* property, bool value) {
        emitSignal(session, properties, QStringLiteral("PropertiesChanged"),
                   {sessionInterface, QVariantMap{{QString::fromUtf8(property), value}}, QStringList{}});
    };
    emitSignal(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
               QStringLiteral("PrepareForSleep"), {true});
    // The lock request and the locker's hint together are one lock; another session's is none.
    emitSignal(session, sessionInterface, QStringLiteral("Lock"), {});
    // The screen is already locked by the request just sent, so this hint must not add a second
    // lock.
    changed("LockedHint", true);
    changed("LockedHint", false);
    // The hint going false has already unlocked the screen, so the request after it adds nothing.
    emitSignal(session, sessionInterface, QStringLiteral("Unlock"), {});
    changed("Active", false);
    changed("Active", true);
    // The path is not the one the manager named, so this lock belongs to someone else's session.
    emitSignal(QStringLiteral("/org/freedesktop/login1/session/_99"), sessionInterface, QStringLiteral("Lock"), {});
    // The wake is sent last and serves as an end marker: signals from one connection keep their
    // order, so when it is heard, those before it have been handled.
    emitSignal(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
               QStringLiteral("PrepareForSleep"), {false});
    // Waiting for at least six entries lets a surplus one end the wait at once. The comparison
    // then fails on the list itself and not on a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 6; }, 30000));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("sleep"), QStringLiteral("lock"), QStringLiteral("unlock"),
                                  QStringLiteral("away"), QStringLiteral("back"), QStringLiteral("wake")}));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
}

// Lockers that do not tell logind announce the lock as the screen saver's ActiveChanged on the
// session bus; together with logind's own lock it is still one lock.
TEST_F(LinuxPlatformTest, TheScreenSaverLocksAndUnlocksTheScreen)
{
    FakeLoginManager manager;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &manager));
    const QString saver = QStringLiteral("org.freedesktop.ScreenSaver");
    ASSERT_TRUE(service.registerService(saver));
    LinuxSystemEvents events(client, QString());
    // The private bus plays both parts here: the same client connection is the system bus for
    // logind and the session bus for the screen saver.
    events.watchScreenSaver(client);
    QSignalSpy watched(&events, &LinuxSystemEvents::sessionWatched);
    ASSERT_TRUE(watched.wait(30000));
    QSignalSpy locks(&events, &SystemEvents::screenLocked);
    QSignalSpy unlocks(&events, &SystemEvents::screenUnlocked);

    // Another client of the bus claims a lock: not heard. Its round trip to the bus puts its
    // signal before the owner's, which is then no change and the lock after it the first one.
    QDBusConnection intruder = bus.connect(QStringLiteral("kavel-test-intruder"));
    ASSERT_TRUE(intruder.isConnected());
    // Screen savers announce themselves on either of two paths, so the claim is made on both.
    for (const QString& path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        QDBusMessage claim = QDBusMessage::createSignal(path, saver, QStringLiteral("ActiveChanged"));
        claim.setArguments({true});
        ASSERT_TRUE(intruder.send(claim));
    }
    ASSERT_TRUE(intruder.interface()->isServiceRegistered(saver).value());
    // This signal tells the two outcomes apart. With the claim ignored the screen counts as
    // unlocked, so false is no change and the next true is the first lock. With the claim
    // believed, false would be an unlock, and the check for none below would fail.
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {false});
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {true});
    ASSERT_TRUE(QTest::qWaitFor([&] { return locks.count() == 1; }, 30000));
    EXPECT_EQ(unlocks.count(), 0) << "the intruder's claim was taken as a lock";
    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocks.count() == 1; }, 30000));
    // The second round is counted from zero.
    locks.clear();
    unlocks.clear();

    emitSignal(QStringLiteral("/org/freedesktop/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {true});
    emitSignal(events.sessionPath(), QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), {});
    // The end of the lock comes on the other path, which has to count as the same screen saver. It
    // unlocks the screen alone, although logind's Lock got no Unlock of its own.
    emitSignal(QStringLiteral("/ScreenSaver"), saver, QStringLiteral("ActiveChanged"), {false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return unlocks.count() == 1; }, 30000));
    // Both lock signals were sent before the unlock on the same connection, so the count is final
    // by now: two announcements, one lock.
    EXPECT_EQ(locks.count(), 1);
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
}

TEST(LinuxZoneFileTest, ReplacingTheZoneFileIsAZoneChangeEveryTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zone = dir.filePath(QStringLiteral("localtime"));
    const auto replace = [&zone](const QByteArray& content) {
        QSaveFile file(zone); // written beside and renamed over, as the zone link is replaced
        // The replacement counts only if the file was opened, written in full and renamed into
        // place, so a failed step shows up as a failed assertion and not as a missing signal.
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    };
    // The file exists before the events are built, so there is something to watch from the start.
    ASSERT_TRUE(replace("UTC"));
    // No connection of this name was ever opened, so no bus can deliver a zone change and the ones
    // heard come from the file.
    LinuxSystemEvents events(QDBusConnection(QStringLiteral("kavel-no-bus")), zone);
    QSignalSpy zones(&events, &SystemEvents::timeZoneChanged);

    ASSERT_TRUE(replace("Europe/Berlin"));
    ASSERT_TRUE(zones.wait(30000));
    // The count is remembered and not expected to be one, because a single replacement may be
    // reported more than once.
    const qsizetype afterFirst = zones.count();
    // Renaming a new file over the old one removes the file that was being watched. A watch that
    // is not set up again would hear the first replacement and miss this one.
    ASSERT_TRUE(replace("America/Chicago"));
    ASSERT_TRUE(zones.wait(30000)) << "the watch must survive the replacement";
    EXPECT_GT(zones.count(), afterFirst);
}

TEST(PortalValueTest, ReadsTheSchemeNumberOnly)
{
    // Puts a value into the given number of nested variants, one per pass.
    const auto wrapped = [](QVariant v, int times) {
        for (int i = 0; i < times; ++i)
            v = QVariant::fromValue(QDBusVariant(v));
        return v;
    };
    // Only 1 means dark; 0 and 2 are valid answers that mean not dark. An empty result is
    // something else: the value could not be read as a scheme at all.
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(1))), true);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(0))), false);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(2))), false);
    EXPECT_EQ(PortalColorScheme::darkFromValue(wrapped(QVariant::fromValue(uint(1)), 2)), true);
    // A signed integer is accepted like an unsigned one, but the text and the double below are
    // not, although both would convert to 1.
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(1)), true);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(1.0)), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant()), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(wrapped(QVariant::fromValue(uint(1)), 9)), std::nullopt)
        << "unwrapping stops after a few levels";
}

TEST(PortalValueTest, ReadsTheAnimationSettingsOfBothDesktops)
{
    const QString gnome = PortalMotionPreference::gnomeNamespace;
    const QString gnomeKey = PortalMotionPreference::gnomeKey;
    const QString kde = PortalMotionPreference::kdeNamespace;
    const QString kdeKey = PortalMotionPreference::kdeKey;
    // The GNOME setting is a switch, so false means less motion, and a number is not accepted for
    // it. The KDE setting is a factor, given as a number or as text with spaces around it allowed:
    // 0 means less motion, 0.5 does not, and a Boolean or a word says nothing. A key under the
    // wrong namespace gives no answer either, whatever its value.
    const struct {
        QString settingNamespace;
        QString key;
        QVariant value;
        std::optional<bool> reduce;
    } cases[] = {
        {gnome, gnomeKey, QVariant(false), true},
        {gnome, gnomeKey, QVariant::fromValue(QDBusVariant(QVariant(true))), false},
        {gnome, gnomeKey, QVariant::fromValue(uint(0)), std::nullopt},
        {kde, kdeKey, QVariant(QStringLiteral("0")), true},
        {kde, kdeKey, QVariant(QStringLiteral(" 0.5 ")), false},
        {kde, kdeKey, QVariant(0.0), true},
        {kde, kdeKey, QVariant(QStringLiteral("fast")), std::nullopt},
        {kde, kdeKey, QVariant(false), std::nullopt},
        {gnome, kdeKey, QVariant(0.0), std::nullopt},
        {QStringLiteral("org.freedesktop.appearance"), gnomeKey, QVariant(false), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalMotionPreference::reduceFromValue(c.settingNamespace, c.key, c.value), c.reduce)
            << c.settingNamespace.toStdString() << " " << c.key.toStdString() << " "
            << c.value.toString().toStdString();
}

} // namespace
} // namespace kavel
