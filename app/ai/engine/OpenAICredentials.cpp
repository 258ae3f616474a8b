#include "ai/engine/OpenAICredentials.h"

#include "ai/engine/OpenAIServiceError.h"
#include "foundation/core/Unicode.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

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

QDBusMessage callSecrets(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments, std::chrono::milliseconds timeout)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secretsName, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, int(timeout.count()));
}

ItemState itemState(const QString& service, const QString& account, std::chrono::milliseconds timeout)
{
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    const Attributes attributes{{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")},
                                {QStringLiteral("server"), service},
                                {QStringLiteral("user"), account}};
    const QDBusMessage reply =
        callSecrets(secretsPath, serviceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)}, timeout);
    ItemState state;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return state;
    state.answered = true;
    state.unlocked = !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).isEmpty();
    state.locked = !qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).isEmpty();
    return state;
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

OpenAICredentials::OpenAICredentials(QString keychainService, QString keychainAccount, std::chrono::milliseconds timeout)
    : m_service(std::move(keychainService)), m_account(std::move(keychainAccount)), m_timeout(timeout)
{
}

bool OpenAICredentials::configured() const
{
    return itemState(m_service, m_account, m_timeout).unlocked;
}

QString OpenAICredentials::read() const
{
    const ItemState state = itemState(m_service, m_account, m_timeout);
    if (!state.answered)
        throw OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable));
    if (!state.unlocked) {
        if (state.locked)
            throw OpenAIServiceError::keychain(int(QKeychain::AccessDenied));
        throw OpenAIServiceError::missingKey();
    }
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_account);
    const JobOutcome outcome = run(job, m_timeout);
    if (outcome.finished && outcome.error == QKeychain::EntryNotFound)
        throw OpenAIServiceError::missingKey();
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        failKeychain(outcome);
    if (outcome.text.isEmpty())
        throw OpenAIServiceError::keychain(0);
    return outcome.text;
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
}

void OpenAICredentials::remove()
{
    const ItemState state = itemState(m_service, m_account, m_timeout);
    if (!state.answered)
        throw OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable));
    if (state.locked)
        throw OpenAIServiceError::keychain(int(QKeychain::AccessDenied));
    if (!state.unlocked)
        return;
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(m_account);
    const JobOutcome outcome = run(job, m_timeout);
    if (outcome.finished && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound))
        return;
    failKeychain(outcome);
}

} // namespace kavel
