#pragma once

#include <QString>

namespace kavel {

// Where the user's API key lives. Every operation may throw OpenAIServiceError; none shows a
// prompt. A key read here goes only into the request's Authorization header.
class AICredentialStore {
public:
    virtual ~AICredentialStore() = default;

    // Whether a key is stored and readable without asking the user; never fetches the key.
    virtual bool configured() const = 0;
    virtual QString read() const = 0;
    // Checks the key's form (trimmed) and stores it in place of any earlier one.
    virtual void save(const QString& key) = 0;
    // No key stored is no failure.
    virtual void remove() = 0;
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
    QString read() const override { return m_key; }
    // Always invalidKey.
    void save(const QString& key) override;
    void remove() override {}

private:
    QString m_key;
};

} // namespace kavel
