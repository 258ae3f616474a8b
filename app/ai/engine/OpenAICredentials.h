#pragma once

#include "ai/engine/AICredentialStore.h"

#include <QString>

#include <chrono>

namespace kavel {

// The API key in the desktop's Secret Service (through QtKeychain, never a file), one item per
// service and account. Every operation asks the Secret Service anew and waits for its answer in a
// local event loop that takes no user input, bounded by `timeout`. A locked item or collection is
// an error, never an unlock prompt.
class OpenAICredentials final : public AICredentialStore {
public:
    static inline const QString applicationService = QStringLiteral("com.kavelworklog.KavelWorklog.OpenAI");
    static inline const QString applicationAccount = QStringLiteral("api");

    OpenAICredentials(QString keychainService, QString keychainAccount,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

    bool configured() const override;
    QString read() const override;
    void save(const QString& key) override;
    void remove() override;

    const QString& keychainService() const { return m_service; }
    const QString& keychainAccount() const { return m_account; }

private:
    QString m_service;
    QString m_account;
    std::chrono::milliseconds m_timeout;
};

} // namespace kavel
