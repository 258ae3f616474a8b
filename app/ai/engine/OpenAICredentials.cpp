#include "ai/engine/OpenAICredentials.h"

#include "ai/engine/KeychainJob.h"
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
#include <QPromise>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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

// What the item's state alone refuses, before any job: no keyring service answered, or the
// keyring is locked.
std::optional<OpenAIServiceError> refusal(const ItemState& state)
{
    if (!state.answered)
        return OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable));
    if (state.locked)
        return OpenAIServiceError::keychain(int(QKeychain::AccessDenied));
    return std::nullopt;
}

QDBusMessage secretsCall(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(secretsName, path, interface, method);
    message.setArguments(arguments);
    return message;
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

// Sends `message` without waiting; `answer` gets the reply (or the error the bus made of a
// missing answer) on `context`'s thread.
void ask(QObject* context, const QDBusMessage& message, std::chrono::milliseconds timeout,
         std::function<void(const QDBusMessage&)> answer)
{
    const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message, int(timeout.count()));
    auto* watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        answer(done->reply());
    });
}

// Whether a new item can be written to the default collection without an unlock prompt.
void askDefaultCollectionOpen(QObject* context, std::chrono::milliseconds timeout, std::function<void(bool)> answer)
{
    ask(context, secretsCall(secretsPath, serviceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")}),
        timeout, [context, timeout, answer = std::move(answer)](const QDBusMessage& alias) {
        if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty())
            return answer(false);
        const QString path = qvariant_cast<QDBusObjectPath>(alias.arguments().at(0)).path();
        // No default collection: creating one asks the user for a password.
        if (path.isEmpty() || path == u"/")
            return answer(false);
        ask(context,
            secretsCall(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                        {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")}),
            timeout, [answer](const QDBusMessage& locked) {
            if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty())
                return answer(false);
            answer(!qvariant_cast<QDBusVariant>(locked.arguments().at(0)).variant().toBool());
        });
    });
}

// One promise that the first outcome settles: an answer, a failure or the end of the wait. The
// steps still under way when it is settled run on, and what they find is dropped.
template <typename T>
class Outcome {
public:
    Outcome() : m_promise(std::make_shared<QPromise<T>>()), m_settled(std::make_shared<bool>(false))
    {
        m_promise->start();
    }

    QFuture<T> future() const { return m_promise->future(); }
    bool settled() const { return *m_settled; }

    void fail(const OpenAIServiceError& error) const
    {
        if (std::exchange(*m_settled, true))
            return;
        m_promise->setException(std::make_exception_ptr(error));
        m_promise->finish();
    }
    template <typename... Value>
    void succeed(Value&&... value) const
    {
        if (std::exchange(*m_settled, true))
            return;
        if constexpr (sizeof...(Value) > 0)
            m_promise->addResult(std::forward<Value>(value)...);
        m_promise->finish();
    }
    // Fails with a keychain error once `timeout` has passed on `context`'s thread.
    void failAfter(QObject* context, std::chrono::milliseconds timeout) const
    {
        QTimer::singleShot(timeout, context, [self = *this] { self.fail(OpenAIServiceError::keychain(int(QKeychain::OtherError))); });
    }

private:
    std::shared_ptr<QPromise<T>> m_promise;
    std::shared_ptr<bool> m_settled;
};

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

    // Numbers each save() and remove(), so that only the latest one's late answer is told.
    quint64 beginKeyChange() { return ++m_keyChanges; }
    bool latestKeyChange(quint64 change) const { return change == m_keyChanges; }

    // Asks for the item's state without waiting; `answer` gets it on this object's thread, also
    // when the Secret Service is missing or does not answer within the timeout.
    void askState(std::function<void(const ItemState&)> answer)
    {
        ask(this, searchItems(m_service, m_account), m_timeout,
            [answer = std::move(answer)](const QDBusMessage& reply) { answer(stateOf(reply)); });
    }

    std::function<void()> changed;
    std::function<void(KeyOperation, std::exception_ptr)> lateAnswered;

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
    quint64 m_keyChanges = 0;
};

namespace {

// Asks for the key item's state, bounded by the timeout, and goes on with `then` only while the
// outcome is open and the state refuses nothing.
template <typename T, typename Then>
void afterItemState(KeyPresence* context, std::chrono::milliseconds timeout, const Outcome<T>& outcome, Then then)
{
    outcome.failAfter(context, timeout);
    context->askState([outcome, then = std::move(then)](const ItemState& state) {
        if (outcome.settled())
            return;
        if (const auto refused = refusal(state))
            return outcome.fail(*refused);
        then(state);
    });
}

// Ends a save or removal with the keyring's answer to its job. An answer after the wait ended is
// told as a late one, and only for the latest save or removal: a later one speaks for itself.
void settleKeyChange(KeyPresence* context, quint64 change, KeyOperation operation, const Outcome<void>& outcome,
                     const std::optional<OpenAIServiceError>& failure)
{
    if (!outcome.settled()) {
        if (failure)
            return outcome.fail(*failure);
        context->know(operation == KeyOperation::save);
        return outcome.succeed();
    }
    if (!context->latestKeyChange(change))
        return;
    if (!failure)
        context->know(operation == KeyOperation::save);
    if (context->lateAnswered)
        context->lateAnswered(operation, failure ? std::make_exception_ptr(*failure) : std::exception_ptr());
}

// Writes `key` (a save) or deletes the item (a removal) and settles the change with the answer; a
// removal finding no item has done its work. Without the keychain module the key store is missing.
void changeKey(KeyOperation operation, const QString& service, const QString& account, const QString& key,
               KeyPresence* context, quint64 change, const Outcome<void>& outcome)
{
    const KeychainJob::Kind kind = operation == KeyOperation::save ? KeychainJob::Kind::write : KeychainJob::Kind::remove;
    const bool started = KeychainJob::start(kind, service, account, key, context, [=](int error, const QString&) {
        const bool gone = operation == KeyOperation::remove && error == QKeychain::EntryNotFound;
        std::optional<OpenAIServiceError> failure;
        if (error != QKeychain::NoError && !gone)
            failure = OpenAIServiceError::keychain(error);
        settleKeyChange(context, change, operation, outcome, failure);
    });
    if (!started)
        settleKeyChange(context, change, operation, outcome,
                        OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable)));
}

} // namespace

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

void OpenAICredentials::watchLateAnswers(std::function<void(KeyOperation, std::exception_ptr)> answered)
{
    m_presence->lateAnswered = std::move(answered);
}

QFuture<QString> OpenAICredentials::read() const
{
    const Outcome<QString> outcome;
    KeyPresence* context = m_presence.get();
    const auto withItem = [service = m_service, account = m_account, context, outcome](const ItemState& state) {
        if (!state.unlocked)
            return outcome.fail(OpenAIServiceError::missingKey());
        const bool started = KeychainJob::start(KeychainJob::Kind::read, service, account, {}, context,
                                                [outcome](int error, const QString& text) {
                                                    if (error == QKeychain::EntryNotFound)
                                                        outcome.fail(OpenAIServiceError::missingKey());
                                                    else if (error != QKeychain::NoError)
                                                        outcome.fail(OpenAIServiceError::keychain(error));
                                                    else if (text.isEmpty())
                                                        outcome.fail(OpenAIServiceError::keychain(0));
                                                    else
                                                        outcome.succeed(text);
                                                });
        if (!started)
            outcome.fail(OpenAIServiceError::keychain(int(QKeychain::NoBackendAvailable)));
    };
    afterItemState(context, m_timeout, outcome, withItem);
    return outcome.future();
}

QFuture<void> OpenAICredentials::save(const QString& key)
{
    const QString trimmed = unicode::trimmed(key);
    const Outcome<void> outcome;
    if (!isWellFormedAPIKey(trimmed)) {
        outcome.fail(OpenAIServiceError::invalidKey());
        return outcome.future();
    }
    KeyPresence* context = m_presence.get();
    const quint64 change = context->beginKeyChange();
    const auto write = [service = m_service, account = m_account, trimmed, context, change, outcome] {
        changeKey(KeyOperation::save, service, account, trimmed, context, change, outcome);
    };
    const auto withItem = [context, timeout = m_timeout, outcome, write](const ItemState& state) {
        if (state.unlocked)
            return write();
        askDefaultCollectionOpen(context, timeout, [outcome, write](bool open) {
            if (outcome.settled())
                return;
            if (!open)
                return outcome.fail(OpenAIServiceError::keychain(int(QKeychain::AccessDenied)));
            write();
        });
    };
    afterItemState(context, m_timeout, outcome, withItem);
    return outcome.future();
}

QFuture<void> OpenAICredentials::remove()
{
    const Outcome<void> outcome;
    KeyPresence* context = m_presence.get();
    const quint64 change = context->beginKeyChange();
    const auto withItem = [service = m_service, account = m_account, context, change, outcome](const ItemState& state) {
        if (!state.unlocked)
            return settleKeyChange(context, change, KeyOperation::remove, outcome, std::nullopt);
        changeKey(KeyOperation::remove, service, account, {}, context, change, outcome);
    };
    afterItemState(context, m_timeout, outcome, withItem);
    return outcome.future();
}

} // namespace kavel

#include "OpenAICredentials.moc"
