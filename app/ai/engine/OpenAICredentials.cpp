#include "ai/engine/OpenAICredentials.h"

#include "ai/engine/OpenAIServiceError.h"
#include "foundation/core/Unicode.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace kavel {

namespace {

using Attributes = QMap<QString, QString>;

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString secretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// The items QtKeychain writes, and their lock state, straight from the Secret Service: asking
// it never prompts, while reading a locked item through QtKeychain would.
struct ItemState {
    bool answered = false;
    bool unlocked = false;
    bool locked = false;
};

QDBusMessage secretsCall(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secretsName, path, interface, method);
    message.setArguments(arguments);
    return message;
}

QDBusMessage callSecrets(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments, std::chrono::milliseconds timeout)
{
    return QDBusConnection::sessionBus().call(secretsCall(path, interface, method, arguments), QDBus::Block,
                                              int(timeout.count()));
}

QDBusMessage searchItems(const QString& service, const QString& account)
{
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    const Attributes attributes{{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")},
                                {QStringLiteral("server"), service},
                                {QStringLiteral("user"), account}};
    return secretsCall(secretsPath, serviceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
}

ItemState stateOf(const QDBusMessage& reply)
{
    ItemState state;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return state;
    state.answered = true;
    state.unlocked = !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).isEmpty();
    state.locked = !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
    return state;
}

ItemState itemState(const QString& service, const QString& account, std::chrono::milliseconds timeout)
{
    return stateOf(QDBusConnection::sessionBus().call(searchItems(service, account), QDBus::Block, int(timeout.count())));
}

// Whether a new item can be written to the default collection without an unlock prompt.
bool defaultCollectionOpen(std::chrono::milliseconds timeout)
{
    const QDBusMessage alias = callSecrets(secretsPath, serviceInterface, QStringLiteral("ReadAlias"),
                                           {QStringLiteral("default")}, timeout);
    if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty())
        return false;
    const QString path = qvariant_cast<QDBusObjectPath>(alias.arguments().at(0)).path();
    // No default collection: creating one asks the user for a password.
    if (path.isEmpty() || path == u"/")
        return false;
    const QDBusMessage locked =
        callSecrets(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                    {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")}, timeout);
    if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty())
        return false;
    return !qvariant_cast<QDBusVariant>(locked.arguments().at(0)).variant().toBool();
}

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a QtKeychain job to its end, or until `timeout`; a job that outlives the wait deletes
// itself when it finishes.
template <typename Job>
JobOutcome run(Job* job, std::chrono::milliseconds timeout)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    QPointer<QEventLoop> waiting = &loop;
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome->text = read->textData();
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *outcome;
}

[[noreturn]] void failKeychain(const JobOutcome& outcome)
{
    throw OpenAIServiceError::keychain(outcome.finished ? int(outcome.error) : int(QKeychain::OtherError));
}

} // namespace

// What is known of the key's presence. Asked again whenever the Secret Service reports a change
// of its items or collections (a key saved or removed elsewhere, a keyring locked or unlocked)
// and whenever its owner changes; only the answer to the latest question counts.
class KeyPresence final : public QObject {
    Q_OBJECT
public:
    KeyPresence(QString service, QString account, std::chrono::milliseconds timeout)
        : m_service(std::move(service)), m_account(std::move(account)), m_timeout(timeout)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString collection = QStringLiteral("org.freedesktop.Secret.Collection");
        for (const QString& signal : {QStringLiteral("ItemCreated"), QStringLiteral("ItemDeleted"), QStringLiteral("ItemChanged")})
            bus.connect(secretsName, QString(), collection, signal, this, SLOT(renew()));
        for (const QString& signal :
             {QStringLiteral("CollectionCreated"), QStringLiteral("CollectionDeleted"), QStringLiteral("CollectionChanged")})
            bus.connect(secretsName, secretsPath, serviceInterface, signal, this, SLOT(renew()));
        // A collection's lock state.
        bus.connect(secretsName, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this, SLOT(renew()));
        auto* owner = new QDBusServiceWatcher(secretsName, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        QObject::connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &KeyPresence::renew);
        renew();
    }

    bool present() const { return m_present.load(); }

    // What save() or remove() just made true; answers to earlier questions no longer count.
    void know(bool present)
    {
        ++m_asked;
        m_present.store(present);
    }

    // Asks for the item's state without waiting; `answer` gets it on this object's thread, also
    // when the Secret Service is missing or does not answer within the timeout.
    void askState(std::function<void(const ItemState&)> answer)
    {
        const QDBusPendingCall call =
            QDBusConnection::sessionBus().asyncCall(searchItems(m_service, m_account), int(m_timeout.count()));
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [answer = std::move(answer)](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            answer(stateOf(done->reply()));
        });
    }

    std::function<void()> changed;

public Q_SLOTS:
    void renew()
    {
        const quint64 asked = ++m_asked;
        askState([this, asked](const ItemState& state) {
            if (asked != m_asked)
                return;
            if (m_present.exchange(state.unlocked) != state.unlocked && changed)
                changed();
        });
    }

private:
    QString m_service;
    QString m_account;
    std::chrono::milliseconds m_timeout;
    std::atomic<bool> m_present{false};
    quint64 m_asked = 0;
};

OpenAICredentials::OpenAICredentials(QString keychainService, QString keychainAccount, std::chrono::milliseconds timeout)
    : m_service(std::move(keychainService)), m_account(std::move(keychainAccount)), m_timeout(timeout),
      m_presence(std::make_unique<KeyPresence>(m_service, m_account, m_timeout))
{
}

OpenAICredentials::~OpenAICredentials() = default;

bool OpenAICredentials::configured() const
{
    return m_presence->present();
}

void OpenAICredentials::watchPresence(std::function<void()> changed)
{
    m_presence->changed = std::move(changed);
}

QFuture<QString> OpenAICredentials::read() const
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    // The first outcome settles the read: the job's answer or the timeout.
    const auto settle = [promise, settled = std::make_shared<bool>(false)](std::exception_ptr error, const QString& key) {
        if (std::exchange(*settled, true))
            return;
        if (error)
            promise->setException(error);
        else
            promise->addResult(key);
        promise->finish();
    };
    const auto fail = [settle](const OpenAIServiceError& error) { settle(std::make_exception_ptr(error), {}); };
    KeyPresence* context = m_presence.get();
    context->askState([service = m_service, account = m_account, timeout = m_timeout, context, settle,
                       fail](const ItemState& state) {
        if (!state.answered)
            return fail(OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable)));
        if (!state.unlocked)
            return fail(state.locked ? OpenAIServiceError::keychain(int(QKeychain::AccessDenied))
                                     : OpenAIServiceError::missingKey());
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(account);
        QObject::connect(job, &QKeychain::Job::finished, context, [settle, fail](QKeychain::Job* done) {
            const QString text = static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
            if (done->error() == QKeychain::EntryNotFound)
                fail(OpenAIServiceError::missingKey());
            else if (done->error() != QKeychain::NoError)
                fail(OpenAIServiceError::keychain(int(done->error())));
            else if (text.isEmpty())
                fail(OpenAIServiceError::keychain(0));
            else
                settle(nullptr, text);
        });
        QTimer::singleShot(timeout, context, [fail] { fail(OpenAIServiceError::keychain(int(QKeychain::OtherError))); });
        job->start();
    });
    return promise->future();
}

void OpenAICredentials::save(const QString& key)
{
    const QString trimmed = unicode::trimmed(key);
    if (!isWellFormedAPIKey(trimmed))
        throw OpenAIServiceError::invalidKey();
    const ItemState state = itemState(m_service, m_account, m_timeout);
    if (!state.answered)
        throw OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable));
    if (state.locked || (!state.unlocked && !defaultCollectionOpen(m_timeout)))
        throw OpenAIServiceError::keychain(int(QKeychain::AccessDenied));
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_account);
    job->setTextData(trimmed);
    const JobOutcome outcome = run(job, m_timeout);
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        failKeychain(outcome);
    m_presence->know(true);
}

void OpenAICredentials::remove()
{
    const ItemState state = itemState(m_service, m_account, m_timeout);
    if (!state.answered)
        throw OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable));
    if (state.locked)
        throw OpenAIServiceError::keychain(int(QKeychain::AccessDenied));
    if (state.unlocked) {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(m_account);
        const JobOutcome outcome = run(job, m_timeout);
        if (!outcome.finished || (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound))
            failKeychain(outcome);
    }
    m_presence->know(false);
}

} // namespace kavel

#include "OpenAICredentials.moc"
