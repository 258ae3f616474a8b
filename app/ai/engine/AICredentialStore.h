#pragma once

#include <QFuture>
#include <QString>

#include <exception>
#include <functional>

namespace kavel {

// What a store changes of the key on request.
enum class KeyOperation { save, remove };

// Where the user's API key lives. Every operation may fail with OpenAIServiceError; none shows a
// prompt. A key read here goes only into the request's Authorization header.
class AICredentialStore {
public:
    virtual ~AICredentialStore() = default;

    // What is known of whether a key is stored and readable without asking the user: never
    // fetches the key and never waits for the store.
    virtual bool configured() const = 0;
    // The key; the future fails with OpenAIServiceError. The calling thread does not wait.
    virtual QFuture<QString> read() const = 0;
    // Checks the key's form (trimmed) and stores it in place of any earlier one; the future fails
    // with OpenAIServiceError. The calling thread does not wait.
    virtual QFuture<void> save(const QString& key) = 0;
    // No key stored is no failure. The calling thread does not wait.
    virtual QFuture<void> remove() = 0;
    // Calls `changed`, on the thread that made the store, whenever configured() may have changed
    // without save() or remove(): the key stored or removed elsewhere, its keyring locked or
    // unlocked, the first answer of the store. One handler at a time; a store whose knowledge
    // changes only through its own calls never calls it.
    virtual void watchPresence(std::function<void()> /*changed*/) {}
    // Calls `answered`, on the thread that made the store, when the store learns the outcome of
    // its latest save() or remove() after that future already failed at the end of its wait: no
    // failure when the key was written or deleted after all. One handler at a time; a store that
    // never answers late never calls it.
    virtual void watchLateAnswers(std::function<void(KeyOperation, std::exception_ptr failure)> /*answered*/) {}
};

// A secret API key's form: the vendor's prefix, at least 20 user-perceived characters, no white
// space. `trimmed` is the text as the user typed it, trimmed at both ends.
bool isWellFormedAPIKey(const QString& trimmed);

// A key handed over in memory: the key check's. Stores nothing.
class ProvidedAICredentials final : public AICredentialStore {
public:
    explicit ProvidedAICredentials(QString key) : m_key(std::move(key)) {}

    bool configured() const override { return !m_key.isEmpty(); }
    // As given: not trimmed, not checked.
    QFuture<QString> read() const override;
    // Always invalidKey.
    QFuture<void> save(const QString& key) override;
    QFuture<void> remove() override;

private:
    QString m_key;
};

} // namespace kavel
