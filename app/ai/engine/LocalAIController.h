#pragma once

#include "ai/engine/AICredentialStore.h"
#include "ai/engine/CloudTextAIService.h"
#include "ai/engine/FutureResults.h"
#include "ai/engine/TextAIProvider.h"
#include "ai/engine/TextModelFiles.h"
#include "ai/gate/LocalAIHardware.h"
#include "foundation/core/CancellationToken.h"
#include "text-ai/ModelDescriptor.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class AICredentialStore;
class Defaults;
class LocalInferenceGate;

// The one way every AI feature reaches a language model: the provider choice, the API key's
// state, the hardware verdict, the on-device model's download and removal, and withEngine(),
// which runs one request with the chosen engine loaded and unloads it however the request ends.
// Lives on the GUI thread; `changed` follows every real change of a published value. Errors are
// published as `error` (or thrown by withEngine), never shown by the controller itself.
class LocalAIController final : public QObject {
    Q_OBJECT
public:
    static inline const QString providerKey = QStringLiteral("ai.provider");
    static inline const QString openAIModelKey = QStringLiteral("ai.openaiModel");
    static constexpr qsizetype longestKey = 4096;

    // Checks a key online; the future fails with the check's error.
    using KeyValidator =
        std::function<QFuture<void>(const QString& key, OpenAITextModel model, const CancellationToken& cancellation)>;
    // The request a caller runs with the loaded engine.
    template <typename T>
    using Body = std::function<QFuture<T>(LocalTextAIService& engine, const CancellationToken& cancellation)>;

    struct Parts {
        std::shared_ptr<LocalTextAIService> engine;
        // Whether local requests need the model's files, verified before each (the program's own
        // engine); an engine without files of its own runs without them and makes `local` the
        // provider when none is stored.
        bool requiresModel = true;
        std::shared_ptr<CloudTextAIService> cloudEngine;
        std::shared_ptr<AICredentialStore> credentials;
        KeyValidator keyValidator;
        std::shared_ptr<TextModelFiles> models;
        ModelDescriptor model;
        LocalAIHardware hardware;
        LocalInferenceGate* gate = nullptr;
        // Where "ai.provider" and "ai.openaiModel" are kept.
        Defaults* preferences = nullptr;
        // Given: the provider, whatever is stored.
        std::optional<TextAIProvider> provider;
    };

    explicit LocalAIController(Parts parts, QObject* parent = nullptr);
    ~LocalAIController() override;

    // --- published
    bool ready() const { return m_ready; }
    // A model run, a key check or a model removal.
    bool busy() const { return m_busy; }
    bool downloading() const { return m_downloading; }
    // 0 ... 1; never goes back during one download.
    double progress() const { return m_progress; }
    std::uint64_t localBytes() const { return m_localBytes; }
    const std::optional<QString>& error() const { return m_error; }
    TextAIProvider provider() const { return m_provider; }
    OpenAITextModel openAIModel() const { return m_openAIModel; }
    bool apiKeyConfigured() const { return m_apiKeyConfigured; }
    bool checkingKey() const { return m_checkingKey; }
    // The checked key is being stored, or the stored key removed, in the keyring.
    bool savingKey() const { return m_savingKey; }
    bool removingKey() const { return m_removingKey; }
    // The service refused the stored key (HTTP 401) when it was checked.
    bool apiKeyRejected() const { return m_apiKeyRejected; }
    const std::optional<QString>& keyCheckSuccess() const { return m_keyCheckSuccess; }

    const ModelDescriptor& model() const { return m_model; }
    const LocalAIHardware& hardware() const { return m_hardware; }

    // --- derived
    std::optional<QString> hardwareRequirement() const;
    QString providerLabel() const;
    QString availabilityHint() const;
    bool canOpenFeatures() const;

    // --- operations
    // Re-reads the key's presence and the model's state; never refused.
    QFuture<void> refresh();
    void setProvider(TextAIProvider provider);
    void setOpenAIModel(OpenAITextModel model);
    // Checks the key online and, with `save`, stores it; true when it works (and was stored). A
    // cancellation ends the online check; once the keyring was asked, its outcome is published,
    // and a late answer of the keyring corrects it.
    QFuture<bool> checkKey(const QString& key, bool save, const CancellationToken& cancellation = {});
    QFuture<bool> verifyStoredAPIKey(const CancellationToken& cancellation = {});
    // Busy until the keyring answered or its wait ended; a failure becomes `error`.
    void removeAPIKey();
    void download();
    // Ends a running download at the store's next chance; it then ends without an error text.
    void cancelDownload();
    void remove();

    // Runs `body` once with the chosen engine loaded: refused while busy, downloading or while
    // another on-device inference holds the gate; for the local provider the model's files are
    // verified first. Always unloads the engine, clears `busy` and gives the gate back; the
    // future finishes on this thread with the body's result or the first error, unchanged.
    template <typename T>
    QFuture<T> withEngine(Body<T> body, const CancellationToken& cancellation = {})
    {
        if constexpr (std::is_void_v<T>) {
            return runWithEngine(std::move(body), cancellation);
        } else {
        auto result = std::make_shared<std::optional<T>>();
        Body<void> run = [body = std::move(body), result](LocalTextAIService& engine, const CancellationToken& c) {
            return body(engine, c).then(QtFuture::Launch::Sync, [result](T value) { *result = std::move(value); });
        };
        return runWithEngine(std::move(run), cancellation).then(QtFuture::Launch::Sync, [result] {
            return std::move(**result);
        });
        }
    }

Q_SIGNALS:
    void changed();
    // The keyring answered late that it stored the key a save had given up on.
    void keySavedLate();

private:
    struct EngineRun;

    QFuture<void> runWithEngine(Body<void> body, const CancellationToken& cancellation);
    void learnKeyPresence(bool configured);
    void learnLateKeyAnswer(KeyOperation operation, const std::exception_ptr& failure);
    // Shows the failure of a step of the key's (a check, a read, a save or a removal).
    void showKeyFailure(const std::exception_ptr& failure);
    void finishRun(const std::shared_ptr<EngineRun>& run, std::exception_ptr error);

    template <typename T>
    void publish(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT changed();
    }

    std::shared_ptr<LocalTextAIService> m_engine;
    bool m_requiresModel;
    std::shared_ptr<CloudTextAIService> m_cloudEngine;
    std::shared_ptr<AICredentialStore> m_credentials;
    KeyValidator m_keyValidator;
    std::shared_ptr<TextModelFiles> m_models;
    ModelDescriptor m_model;
    LocalAIHardware m_hardware;
    LocalInferenceGate* m_gate;
    Defaults* m_preferences;

    bool m_ready = false;
    bool m_busy = false;
    bool m_downloading = false;
    double m_progress = 0;
    std::uint64_t m_localBytes = 0;
    std::optional<QString> m_error;
    TextAIProvider m_provider = TextAIProvider::openai;
    OpenAITextModel m_openAIModel = OpenAITextModel::luna6;
    bool m_apiKeyConfigured = false;
    bool m_checkingKey = false;
    bool m_savingKey = false;
    bool m_removingKey = false;
    bool m_apiKeyRejected = false;
    std::optional<QString> m_keyCheckSuccess;
    // The keyring's failure last shown as the error; it speaks of a state of the keyring that a
    // change of the key's presence has left behind.
    std::optional<QString> m_keyringError;
    // The model the key last sent to the keyring was checked with.
    OpenAITextModel m_savedKeyModel = OpenAITextModel::luna6;

    std::optional<CancellationToken> m_downloadCancellation;
    QUuid m_downloadID = QUuid::createUuid();
};

} // namespace kavel
