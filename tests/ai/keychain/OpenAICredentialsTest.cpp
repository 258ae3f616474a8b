#include "ai/engine/OpenAICredentials.h"

#include "ai/engine/OpenAIServiceError.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QString secrets = QStringLiteral("org.freedesktop.secrets");
const QString service = QStringLiteral("com.kavelworklog.test.OpenAI");
const QString account = QStringLiteral("api");
const QString goodKey = QStringLiteral("sk-test-0123456789abcdef");

OpenAIServiceError::Case errorOf(const std::function<void()>& call, int* code = nullptr)
{
    try {
        call();
    } catch (const OpenAIServiceError& e) {
        if (code)
            *code = e.code();
        return e.errorCase();
    }
    ADD_FAILURE() << "no OpenAIServiceError";
    return OpenAIServiceError::Case::connection;
}

// Waits for a save or removal to settle; throws what it failed with.
void settle(QFuture<void> done)
{
    if (!QTest::qWaitFor([&done] { return done.isFinished(); }, 20000)) {
        ADD_FAILURE() << "the keyring never answered";
        return;
    }
    done.waitForFinished();
}

// The stored key once the read has settled; throws what the read failed with.
QString readKey(const OpenAICredentials& store)
{
    const QFuture<QString> read = store.read();
    if (!QTest::qWaitFor([&read] { return read.isFinished(); }, 20000)) {
        ADD_FAILURE() << "the read never settled";
        return {};
    }
    return read.result();
}

// A keyring daemon with its keyrings in a temporary folder, unlocked with a password fed on its
// standard input (an empty one would ask for a prompt), on the session bus of dbus-run-session.
class OpenAICredentialsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        ASSERT_NE(bus, nullptr) << "no session bus: the test runs under dbus-run-session";
        // A Secret Service already on this bus is the user's: never touch it.
        ASSERT_FALSE(bus->isServiceRegistered(secrets).value()) << "a Secret Service runs already";
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "gnome-keyring-daemon is not installed";
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(daemon, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                                QStringLiteral("--foreground")});
        ASSERT_TRUE(m_daemon.waitForStarted(10000));
        m_daemon.write("keyring-test-password");
        m_daemon.closeWriteChannel();
        ASSERT_TRUE(QTest::qWaitFor([bus] { return bus->isServiceRegistered(secrets).value(); }, 20000))
            << "the keyring daemon did not come up";
    }

    void TearDown() override
    {
        m_store.reset();
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(10000))
                m_daemon.kill();
        }
    }

    // The items of our service and account, unlocked and locked.
    static std::pair<qsizetype, qsizetype> items()
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage call = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                           QStringLiteral("org.freedesktop.Secret.Service"),
                                                           QStringLiteral("SearchItems"));
        call << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("server"), service},
                                                           {QStringLiteral("user"), account}});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
        if (reply.arguments().size() != 2)
            return {-1, -1};
        return {qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).size(),
                qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).size()};
    }

    static void lockEverything()
    {
        QDBusMessage alias = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                            QStringLiteral("org.freedesktop.Secret.Service"),
                                                            QStringLiteral("ReadAlias"));
        alias << QStringLiteral("default");
        const QDBusMessage collection = QDBusConnection::sessionBus().call(alias);
        ASSERT_EQ(collection.type(), QDBusMessage::ReplyMessage);
        QDBusMessage lock = QDBusMessage::createMethodCall(secrets, QStringLiteral("/org/freedesktop/secrets"),
                                                           QStringLiteral("org.freedesktop.Secret.Service"),
                                                           QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{qvariant_cast<QDBusObjectPath>(collection.arguments().at(0))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Made once the test's keyring is up: the store asks for the key's presence at once, and the
    // bus would start the machine's own keyring for that question.
    OpenAICredentials& store()
    {
        if (!m_store)
            m_store = std::make_unique<OpenAICredentials>(service, account);
        return *m_store;
    }

private:
    QTemporaryDir m_home;
    QProcess m_daemon;
    std::unique_ptr<OpenAICredentials> m_store;
};

TEST_F(OpenAICredentialsTest, StoresTheTrimmedKeyInOneItemThatASecondSaveOverwrites)
{
    EXPECT_FALSE(store().configured());
    EXPECT_EQ(errorOf([&] { readKey(store()); }), OpenAIServiceError::Case::missingKey);

    settle(store().save(u"  " + goodKey + u"\n"));
    EXPECT_TRUE(store().configured());
    EXPECT_EQ(readKey(store()), goodKey);

    const QString second = QStringLiteral("sk-second-key-0000000000");
    settle(store().save(second));
    EXPECT_EQ(readKey(OpenAICredentials(service, account)), second);
    EXPECT_EQ(items(), std::make_pair(qsizetype(1), qsizetype(0)));
}

TEST_F(OpenAICredentialsTest, RefusesAMalformedKeyAndKeepsTheStoredOne)
{
    settle(store().save(goodKey));
    const QString refused[] = {QStringLiteral("sk-with a-space-inside-0000"), QStringLiteral("sk-456789012345678"),
                               QStringLiteral("pk-0123456789abcdefgh"), QString()};
    for (const QString& key : refused) {
        EXPECT_EQ(errorOf([&] { settle(store().save(key)); }), OpenAIServiceError::Case::invalidKey) << key.toStdString();
        EXPECT_EQ(readKey(store()), goodKey);
    }
    // 20 characters is long enough.
    settle(store().save(QStringLiteral("sk-45678901234567890")));
    EXPECT_EQ(readKey(store()), QStringLiteral("sk-45678901234567890"));
}

TEST_F(OpenAICredentialsTest, RemovingWithOrWithoutAKeyLeavesNone)
{
    settle(store().remove());
    settle(store().save(goodKey));
    settle(store().remove());
    EXPECT_FALSE(store().configured());
    EXPECT_EQ(errorOf([&] { readKey(store()); }), OpenAIServiceError::Case::missingKey);
    EXPECT_EQ(items(), std::make_pair(qsizetype(0), qsizetype(0)));
}

TEST_F(OpenAICredentialsTest, ALockedKeyringIsAnErrorAndNeverAPrompt)
{
    settle(store().save(goodKey));
    ASSERT_TRUE(store().configured());
    lockEverything();
    ASSERT_EQ(items(), std::make_pair(qsizetype(0), qsizetype(1)));

    // The keyring's report of its lock renews what the store knows.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store().configured(); }, 20000));
    // Refused before QtKeychain is asked, which would ask the user to unlock.
    int code = 0;
    EXPECT_EQ(errorOf([&] { readKey(store()); }, &code), OpenAIServiceError::Case::keychain);
    EXPECT_EQ(code, int(QKeychain::AccessDenied));
    EXPECT_EQ(errorOf([&] { settle(store().save(goodKey)); }, &code), OpenAIServiceError::Case::keychain);
    EXPECT_EQ(code, int(QKeychain::AccessDenied));
    EXPECT_EQ(errorOf([&] { settle(store().remove()); }, &code), OpenAIServiceError::Case::keychain);
    EXPECT_EQ(items(), std::make_pair(qsizetype(0), qsizetype(1)));
}

TEST_F(OpenAICredentialsTest, AKeySavedOrRemovedElsewhereIsLearntFromTheKeyring)
{
    const OpenAICredentials other(service, account);
    bool told = false;
    OpenAICredentials watching(service, account);
    watching.watchPresence([&told] { told = true; });
    settle(store().save(goodKey));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.configured() && watching.configured(); }, 20000));
    EXPECT_TRUE(told);
    settle(store().remove());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.configured() && !watching.configured(); }, 20000));
}

TEST_F(OpenAICredentialsTest, AnItemWithoutDataIsAKeychainErrorWithCodeZero)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(QString());
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 20000));
    ASSERT_EQ(items().first, 1);

    int code = -1;
    EXPECT_EQ(errorOf([&] { readKey(store()); }, &code), OpenAIServiceError::Case::keychain);
    EXPECT_EQ(code, 0);
}

// Takes every call to the Secret Service and never answers: a keyring that hangs.
class SilentSecrets final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() == QDBusMessage::MethodCallMessage)
            calls << message.member();
        return true;
    }
    QStringList calls;
};

class HungSecretService : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.isConnected()) << "no session bus: the test runs under dbus-run-session";
        ASSERT_FALSE(m_bus.interface()->isServiceRegistered(secrets).value()) << "a Secret Service runs already";
        ASSERT_TRUE(m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &silent, QDBusConnection::SubPath));
        ASSERT_TRUE(m_bus.registerService(secrets));
    }

    void TearDown() override
    {
        m_bus.unregisterService(secrets);
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    SilentSecrets silent;

private:
    QDBusConnection m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("hung secrets"));
};

TEST_F(HungSecretService, NeitherTheKeysPresenceNorItsReadWaitsForIt)
{
    // Waiting for the answer would take longer than the test may run.
    const OpenAICredentials credentials(service, account, std::chrono::minutes(10));
    EXPECT_FALSE(credentials.configured());
    const QFuture<QString> read = credentials.read();
    EXPECT_FALSE(read.isFinished());
    // Both questions are out, and this thread went on serving its events meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([this] { return silent.calls.count(QStringLiteral("SearchItems")) == 2; }, 20000))
        << silent.calls.join(u' ').toStdString();
    EXPECT_FALSE(read.isFinished());
    EXPECT_FALSE(credentials.configured());
}

// Saving and removing return at once, this thread goes on serving its events, and each ends with
// the keychain's message once its wait is over.
TEST_F(HungSecretService, SavingAndRemovingEndWithTheKeychainsMessageAfterTheirWait)
{
    OpenAICredentials credentials(service, account, std::chrono::milliseconds(300));
    const struct {
        const char* name;
        std::function<QFuture<void>()> start;
    } rows[] = {
        {"save", [&] { return credentials.save(goodKey); }},
        {"remove", [&] { return credentials.remove(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        silent.calls.clear();
        const QFuture<void> done = row.start();
        EXPECT_FALSE(done.isFinished());
        // The question reached the keyring while this thread went on.
        EXPECT_TRUE(QTest::qWaitFor([this] { return silent.calls.contains(QStringLiteral("SearchItems")); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done.isFinished(); }, 20000));
        // The keychain's one message, whatever its code.
        EXPECT_EQ(errorOf([&] { settle(done); }), OpenAIServiceError::Case::keychain);
    }
    EXPECT_FALSE(credentials.configured());
}

// Knows the key's item at once, then holds every further call until the test answers it with an
// error: a keyring that takes a write and ends it only after the store's wait.
class LateSecrets final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return true;
        if (message.member() == u"SearchItems") {
            const QList<QDBusObjectPath> item{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login/1"))};
            connection.send(message.createReply({QVariant::fromValue(item), QVariant::fromValue(QList<QDBusObjectPath>())}));
        } else {
            held << message;
        }
        return true;
    }
    void fail(const QDBusConnection& connection)
    {
        for (const QDBusMessage& message : std::exchange(held, {}))
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), QStringLiteral("late")));
    }
    QList<QDBusMessage> held;
};

class LateSecretService : public ::testing::Test {};

// A write that the keyring ends after the store's wait is told as a late answer of that save.
TEST_F(LateSecretService, AWriteEndedAfterTheWaitIsToldAsALateAnswer)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("late secrets"));
    ASSERT_TRUE(bus.isConnected()) << "no session bus: the test runs under dbus-run-session";
    ASSERT_FALSE(bus.interface()->isServiceRegistered(secrets).value()) << "a Secret Service runs already";
    LateSecrets late;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &late, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(secrets));
    {
        OpenAICredentials credentials(service, account, std::chrono::milliseconds(300));
        std::vector<std::pair<KeyOperation, bool>> answers;
        credentials.watchLateAnswers([&answers](KeyOperation operation, std::exception_ptr failure) {
            answers.emplace_back(operation, bool(failure));
        });
        const QFuture<void> saved = credentials.save(goodKey);
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isFinished(); }, 20000));
        EXPECT_EQ(errorOf([&] { settle(saved); }), OpenAIServiceError::Case::keychain);
        // The write reached the keyring before the wait ended, and is still open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !late.held.isEmpty(); }, 20000));
        EXPECT_TRUE(answers.empty());

        late.fail(bus);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (answers.empty())
                    late.fail(bus);
                return !answers.empty();
            },
            20000));
        EXPECT_EQ(answers, (std::vector<std::pair<KeyOperation, bool>>{{KeyOperation::save, true}}));
    }
    bus.unregisterService(secrets);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(bus.name());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
