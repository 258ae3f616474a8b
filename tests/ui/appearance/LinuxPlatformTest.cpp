// The Linux side of the desktop events: the portal's colour scheme, logind's sleep signal and
// timedate1's zone change, each against stand-in services on a private message bus, and the
// zone file watch on a file of our own.
#include "ui/appearance/LinuxSystemEvents.h"
#include "ui/appearance/PortalColorScheme.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A message bus of the test's own, so that no real desktop service is involved.
class PrivateBus {
public:
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        // The daemon prints its address once it listens.
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill(); // our own daemon, by its process handle
            m_process.waitForFinished(5000);
        }
    }

    bool isUp() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_process;
    QString m_address;
    QStringList m_names;
};

// Answers the portal's Read with a stored value, wrapped in as many variants as old portals do.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(QVariant value) : m_value(std::move(value)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u"Read")
            return false;
        const QVariant inner = QVariant::fromValue(QDBusVariant(m_value));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    QVariant m_value;
};

class LinuxPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isUp())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        client = bus.connect(QStringLiteral("kavel-test-client"));
        service = bus.connect(QStringLiteral("kavel-test-service"));
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(service.isConnected());
    }

    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& args)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(args);
        ASSERT_TRUE(service.send(message));
    }

    PrivateBus bus;
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
};

TEST_F(LinuxPlatformTest, PortalColorSchemeReadsAtStartAndFollowsChanges)
{
    FakePortal portal(QVariant::fromValue(uint(1)));
    ASSERT_TRUE(service.registerService(PortalColorScheme::service));
    ASSERT_TRUE(service.registerVirtualObject(PortalColorScheme::path, &portal));

    PortalColorScheme scheme(client);
    QSignalSpy changes(&scheme, &SystemColorScheme::changed);
    ASSERT_TRUE(changes.wait(5000));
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
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_FALSE(scheme.prefersDark());
    EXPECT_EQ(changes.count(), 2);
    service.unregisterObject(PortalColorScheme::path);
}

TEST_F(LinuxPlatformTest, SleepAndZoneSignalsBecomeSessionEvents)
{
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.timedate1")));
    LinuxSystemEvents events(client, QString());
    QSignalSpy wakes(&events, &SystemEvents::wokeFromSleep);
    QSignalSpy zones(&events, &SystemEvents::timeZoneChanged);

    const QString login = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    emitSignal(login, manager, QStringLiteral("PrepareForSleep"), {true}); // going to sleep: nothing yet
    emitSignal(login, manager, QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_EQ(wakes.count(), 1);

    const QString timedate = QStringLiteral("/org/freedesktop/timedate1");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString iface = QStringLiteral("org.freedesktop.timedate1");
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{{QStringLiteral("NTP"), true}}, QStringList{}});
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{{QStringLiteral("Timezone"), QStringLiteral("Europe/Warsaw")}}, QStringList{}});
    ASSERT_TRUE(zones.wait(5000));
    emitSignal(timedate, properties, QStringLiteral("PropertiesChanged"),
               {iface, QVariantMap{}, QStringList{QStringLiteral("Timezone")}});
    ASSERT_TRUE(zones.wait(5000));
    EXPECT_EQ(zones.count(), 2);
    EXPECT_TRUE(events.watchesClock());
}

TEST(LinuxZoneFileTest, ReplacingTheZoneFileIsAZoneChangeEveryTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zone = dir.filePath(QStringLiteral("localtime"));
    const auto replace = [&zone](const QByteArray& content) {
        QSaveFile file(zone); // written beside and renamed over, as the zone link is replaced
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    };
    ASSERT_TRUE(replace("UTC"));
    LinuxSystemEvents events(QDBusConnection(QStringLiteral("kavel-no-bus")), zone);
    QSignalSpy zones(&events, &SystemEvents::timeZoneChanged);

    ASSERT_TRUE(replace("Europe/Berlin"));
    ASSERT_TRUE(zones.wait(5000));
    const qsizetype afterFirst = zones.count();
    ASSERT_TRUE(replace("America/Chicago"));
    ASSERT_TRUE(zones.wait(5000)) << "the watch must survive the replacement";
    EXPECT_GT(zones.count(), afterFirst);
}

TEST(PortalValueTest, ReadsTheSchemeNumberOnly)
{
    const auto wrapped = [](QVariant v, int times) {
        for (int i = 0; i < times; ++i)
            v = QVariant::fromValue(QDBusVariant(v));
        return v;
    };
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(1))), true);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(0))), false);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant::fromValue(uint(2))), false);
    EXPECT_EQ(PortalColorScheme::darkFromValue(wrapped(QVariant::fromValue(uint(1)), 2)), true);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(1)), true);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(QStringLiteral("1"))), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant(1.0)), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(QVariant()), std::nullopt);
    EXPECT_EQ(PortalColorScheme::darkFromValue(wrapped(QVariant::fromValue(uint(1)), 9)), std::nullopt)
        << "unwrapping stops after a few levels";
}

} // namespace
} // namespace kavel
