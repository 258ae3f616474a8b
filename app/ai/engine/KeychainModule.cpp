#include "ai/engine/KeychainJob.h"

#include <qt6keychain/keychain.h>

// The keychain module: the program opens this library at its first job on the API key.

namespace {

template <typename Job> Job* keyJob(const QString& service, const QString& account)
{
    auto* job = new Job(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void kavelKeychainJob(kavel::KeychainJob::Kind kind,
                                                                        const QString& service, const QString& account,
                                                                        const QString& text, QObject* context,
                                                                        kavel::KeychainJob::Done done)
{
    using kavel::KeychainJob::Kind;
    QKeychain::Job* job = nullptr;
    switch (kind) {
    case Kind::read:
        job = keyJob<QKeychain::ReadPasswordJob>(service, account);
        break;
    case Kind::write: {
        auto* write = keyJob<QKeychain::WritePasswordJob>(service, account);
        write->setTextData(text);
        job = write;
        break;
    }
    case Kind::remove:
        job = keyJob<QKeychain::DeletePasswordJob>(service, account);
        break;
    }
    QObject::connect(job, &QKeychain::Job::finished, context, [kind, done = std::move(done)](QKeychain::Job* finished) {
        const QString read =
            kind == Kind::read ? static_cast<QKeychain::ReadPasswordJob*>(finished)->textData() : QString();
        done(int(finished->error()), read);
    });
    job->start();
}
