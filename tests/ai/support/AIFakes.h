#pragma once

// Hand-written stand-ins for what the AI controller and the cloud engine talk to, and a way to
// wait for a future on the test's own event loop (bounded, polling).
#include "ai/engine/AICredentialStore.h"
#include "ai/engine/CloudTextAIService.h"
#include "ai/engine/FutureResults.h"
#include "ai/engine/OpenAIServiceError.h"
#include "ai/engine/LocalAIController.h"
#include "ai/engine/TextModelFiles.h"
#include "ai/gate/LocalInferenceGate.h"
#include "foundation/l10n/Defaults.h"
#include "ai/model/AIValidationError.h"
#include "support/LoopbackHttpServer.h"
#include "text-ai/TextAIError.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kavel::test {

template <typename T>
bool settled(const QFuture<T>& future)
{
    return LoopbackHttpServer::waitFor([&future] { return future.isFinished(); });
}

// The error the finished future carries, or none.
template <typename T>
std::exception_ptr failed(const QFuture<T>& future)
{
    EXPECT_TRUE(settled(future));
    return failureOf(future);
}

inline std::optional<OpenAIServiceError> serviceError(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const OpenAIServiceError& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

template <typename E>
bool throws(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

inline std::optional<QString> validationText(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AIValidationError& e) {
        return e.text();
    } catch (...) {
    }
    return std::nullopt;
}

// A key store in memory that counts how often it was read.
class MemoryCredentials final : public AICredentialStore {
public:
    explicit MemoryCredentials(QString stored = {}) : key(std::move(stored)) {}

    bool configured() const override { return !key.isEmpty(); }
    QFuture<QString> read() const override
    {
        ++reads;
        if (readFailure)
            return failedFuture<QString>(*readFailure);
        if (key.isEmpty())
            return failedFuture<QString>(OpenAIServiceError::missingKey());
        return finishedFuture(key);
    }
    QFuture<void> save(const QString& k) override
    {
        return answer(saveFailure, [this, k] { key = k; });
    }
    QFuture<void> remove() override
    {
        return answer(removeFailure, [this] { key.clear(); });
    }
    void watchPresence(std::function<void()> changed) override { presenceChanged = std::move(changed); }
    void watchLateAnswers(std::function<void(KeyOperation, std::exception_ptr)> answered) override
    {
        lateAnswered = std::move(answered);
    }

    QString key;
    // What the store's user asked to hear of a change of the key's presence, and of a late answer.
    std::function<void()> presenceChanged;
    std::function<void(KeyOperation, std::exception_ptr)> lateAnswered;
    mutable int reads = 0;
    std::optional<OpenAIServiceError> readFailure;
    std::optional<OpenAIServiceError> saveFailure;
    std::optional<OpenAIServiceError> removeFailure;
    // A keyring that takes its time: each save or removal waits until the test calls answerHeld().
    bool hold = false;
    std::function<void()> answerHeld;

private:
    QFuture<void> answer(const std::optional<OpenAIServiceError>& failure, std::function<void()> store)
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        auto finish = [promise, failure, store = std::move(store)] {
            if (failure)
                promise->setException(std::make_exception_ptr(*failure));
            else
                store();
            promise->finish();
        };
        if (hold)
            answerHeld = std::move(finish);
        else
            finish();
        return promise->future();
    }
};

// An engine whose every call is recorded and answered at once: `answer` decides what generate()
// gives; `hold` keeps each generate() open until the test finishes it.
class FakeEngine : public CloudTextAIService {
public:
    QFuture<void> load(const QUrl& folder, const CancellationToken&) override
    {
        calls << QStringLiteral("load ") + folder.toLocalFile();
        if (loadFailure)
            return failedFuture<void>(*loadFailure);
        return finishedFuture();
    }
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken&) override
    {
        calls << QStringLiteral("generate ") + prompt + u' ' + input + u' ' + QString::number(maximumTokens);
        if (hold) {
            // A retry may start from the previous answer's follow-up, which runs inside that
            // promise's finish(); like a real reply, the promise outlives its own finish().
            if (held)
                finishing.push_back(std::move(held));
            held = std::make_shared<QPromise<QString>>();
            held->start();
            return held->future();
        }
        if (!script.empty()) {
            const Answer next = script.front();
            script.erase(script.begin());
            if (const auto* failure = std::get_if<TextAIError>(&next))
                return failedFuture<QString>(*failure);
            return finishedFuture(std::get<QString>(next));
        }
        if (generateFailure)
            return failedFuture<QString>(*generateFailure);
        return finishedFuture(QString(QStringLiteral("answer to ") + input));
    }
    QFuture<int> tokenCount(const QString& prompt, const QString& input) override
    {
        return finishedFuture(int(prompt.size() + input.size()));
    }
    QFuture<void> unload() override
    {
        calls << QStringLiteral("unload");
        return finishedFuture();
    }
    void setModel(OpenAITextModel model) override { calls << QStringLiteral("model ") + toText(model); }

    // The answers of the next generate() calls, in order: a text, or an error.
    using Answer = std::variant<QString, TextAIError>;
    std::vector<Answer> script;
    QStringList calls;
    std::optional<TextAIError> loadFailure;
    std::optional<TextAIError> generateFailure;
    bool hold = false;
    std::shared_ptr<QPromise<QString>> held;
    std::vector<std::shared_ptr<QPromise<QString>>> finishing;
};

// The model's files as the controller sees them; downloads wait until the test ends them.
class FakeModelFiles final : public TextModelFiles {
public:
    QFuture<bool> isReady(const ModelDescriptor&) override { return finishedFuture(installed); }
    QFuture<std::uint64_t> localBytes(const ModelDescriptor&) override { return finishedFuture(bytes); }
    QFuture<void> download(const ModelDescriptor&, Progress p, const CancellationToken& c) override
    {
        progress = std::move(p);
        cancellation = c;
        downloading = std::make_shared<QPromise<void>>();
        downloading->start();
        ++downloads;
        return downloading->future();
    }
    QFuture<void> verifyAll(const ModelDescriptor&, const CancellationToken&) override
    {
        ++verifications;
        if (verifyFailure)
            return failedFuture<void>(*verifyFailure);
        return finishedFuture();
    }
    QFuture<void> remove(const ModelDescriptor&) override
    {
        ++removals;
        if (removeFailure)
            return failedFuture<void>(*removeFailure);
        installed = false;
        bytes = 0;
        return finishedFuture();
    }
    QUrl directory(const ModelDescriptor&) const override { return QUrl::fromLocalFile(QStringLiteral("/models/qwen")); }

    // Ends the running download: with `error`, or as a success that installs the model.
    void finishDownload(std::optional<TextAIError> error = std::nullopt)
    {
        if (error) {
            downloading->setException(std::make_exception_ptr(*error));
        } else {
            installed = true;
            bytes = 2'500'000'000;
        }
        downloading->finish();
    }
    // Ends it the way a cancelled store does.
    void cancelDownload()
    {
        downloading->setException(std::make_exception_ptr(TextAICancelled()));
        downloading->finish();
    }

    bool installed = false;
    std::uint64_t bytes = 0;
    std::optional<TextAIError> verifyFailure;
    std::optional<TextAIError> removeFailure;
    Progress progress;
    CancellationToken cancellation;
    std::shared_ptr<QPromise<void>> downloading;
    int downloads = 0;
    int verifications = 0;
    int removals = 0;
};

// The online key check: records each call and answers with `outcome`, or waits for the test.
struct FakeKeyValidator {
    std::vector<QString> keys;
    std::optional<OpenAIServiceError> outcome;
    bool hold = false;
    std::shared_ptr<QPromise<void>> held;
    CancellationToken lastCancellation;

    LocalAIController::KeyValidator callback()
    {
        return [this](const QString& key, OpenAITextModel, const CancellationToken& cancellation) {
            keys.push_back(key);
            lastCancellation = cancellation;
            if (hold) {
                held = std::make_shared<QPromise<void>>();
                held->start();
                return held->future();
            }
            return outcome ? failedFuture<void>(*outcome) : finishedFuture();
        };
    }
};

inline const LocalAIHardware capableHardware{QStringLiteral("AMD EPYC"), 34'359'738'368, true};
inline const LocalAIHardware smallHardware{QStringLiteral("Intel Atom"), 8'589'934'592, true};

// A controller over fakes of every part, on a gate and defaults of its own.
struct ControllerRig {
    MemoryDefaults defaults;
    LocalInferenceGate gate;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    std::shared_ptr<FakeEngine> cloud = std::make_shared<FakeEngine>();
    std::shared_ptr<MemoryCredentials> credentials = std::make_shared<MemoryCredentials>();
    std::shared_ptr<FakeModelFiles> files = std::make_shared<FakeModelFiles>();
    FakeKeyValidator validator;
    ModelDescriptor model{QStringLiteral("Owner/Qwen-Test"), QStringLiteral("abc"), QStringLiteral("Qwen Test"),
                          {ModelFile{QStringLiteral("model.gguf"), 2'500'000'000, std::nullopt, std::nullopt}}};

    // The parts on the given defaults and gate (the program's, in an application test).
    LocalAIController::Parts parts(Defaults& preferences, LocalInferenceGate& onGate,
                                   std::optional<TextAIProvider> provider = std::nullopt,
                                   LocalAIHardware hardware = capableHardware)
    {
        LocalAIController::Parts p;
        p.engine = engine;
        p.cloudEngine = cloud;
        p.credentials = credentials;
        p.keyValidator = validator.callback();
        p.models = files;
        p.model = model;
        p.hardware = hardware;
        p.gate = &onGate;
        p.preferences = &preferences;
        p.provider = provider;
        return p;
    }

    std::unique_ptr<LocalAIController> make(std::optional<TextAIProvider> provider = std::nullopt,
                                            LocalAIHardware hardware = capableHardware)
    {
        auto controller = std::make_unique<LocalAIController>(parts(defaults, gate, provider, hardware));
        settled(controller->refresh());
        return controller;
    }
};

} // namespace kavel::test
