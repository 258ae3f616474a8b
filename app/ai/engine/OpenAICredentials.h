#pragma once

#include "ai/engine/AICredentialStore.h"

#include <QString>

#include <chrono>
#include <memory>

namespace kavel {

class KeyPresence;

// The API key in the desktop's Secret Service (through QtKeychain, never a file), one item per
// service and account. A locked item or collection is an error, never an unlock prompt.
//
// The window must not wait for a keyring that is slow or hangs: the key's presence is known from
// the Secret Service's answers, asked anew when it reports a change of its items or collections
// and when its owner changes, and read(), save() and remove() wait for nothing on the calling
// thread. Each of them ends within `timeout`, at the latest with a keychain error; a keyring that
// answers a save or removal after that is heard as a late answer. Lives on the thread that
// created it, which answers the futures.
class OpenAICredentials final : public AICredentialStore {
public:
    static inline const QString applicationService = QStringLiteral("com.kavelworklog.KavelWorklog.OpenAI");
    static inline const QString applicationAccount = QStringLiteral("api");

    OpenAICredentials(QString keychainService, QString keychainAccount,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~OpenAICredentials() override;

    bool configured() const override;
    QFuture<QString> read() const override;
    QFuture<void> save(const QString& key) override;
    QFuture<void> remove() override;
    void watchPresence(std::function<void()> changed) override;
    void watchLateAnswers(std::function<void(KeyOperation, std::exception_ptr)> answered) override;

    const QString& keychainService() const { return m_service; }
    const QString& keychainAccount() const { return m_account; }

private:
    QString m_service;
    QString m_account;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<KeyPresence> m_presence;
};

} // namespace kavel
