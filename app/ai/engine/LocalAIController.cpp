#include "ai/engine/LocalAIController.h"

#include "ai/engine/AICredentialStore.h"
#include "ai/engine/AIErrorText.h"
#include "ai/engine/OpenAIServiceError.h"
#include "ai/gate/LocalInferenceGate.h"
#include "ai/model/AIValidationError.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"

#include <QCoreApplication>
#include <QPointer>

#include <limits>

namespace kavel {

namespace {

QString busyText()
{
    return l10n(u"Eine KI-Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab.");
}

// What a key check that worked says, with the model it was checked with.
QString keyCheckLine(bool saved, OpenAITextModel model)
{
    const QString line = saved ? l10n(u"Key gespeichert · OpenAI-Verbindung erfolgreich")
                               : l10n(u"OpenAI-Verbindung erfolgreich");
    return line + QStringLiteral(" · ") + label(model);
}

bool isHTTP401(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OpenAIServiceError& e) {
        return e.errorCase() == OpenAIServiceError::Case::http && e.code() == 401;
    } catch (...) {
    }
    return false;
}

bool isKeychainFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OpenAIServiceError& e) {
        return e.errorCase() == OpenAIServiceError::Case::keychain;
    } catch (...) {
    }
    return false;
}

} // namespace

// One withEngine() call: the engine, gate token and provider it began with, its cancellation
// and the promise its caller waits on.
struct LocalAIController::EngineRun {
    TextAIProvider provider;
    std::shared_ptr<LocalTextAIService> engine;
    QUuid token;
    CancellationToken cancellation;
    Body<void> body;
    QPromise<void> promise;
};

LocalAIController::LocalAIController(Parts parts, QObject* parent)
    : QObject(parent), m_engine(std::move(parts.engine)), m_requiresModel(parts.requiresModel),
      m_cloudEngine(std::move(parts.cloudEngine)), m_credentials(std::move(parts.credentials)),
      m_keyValidator(std::move(parts.keyValidator)), m_models(std::move(parts.models)), m_model(std::move(parts.model)),
      m_hardware(std::move(parts.hardware)), m_gate(parts.gate ? parts.gate : &LocalInferenceGate::shared()),
      m_preferences(parts.preferences)
{
    Q_ASSERT(m_engine && m_cloudEngine && m_credentials && m_keyValidator && m_models && m_preferences);
    if (parts.provider)
        m_provider = *parts.provider;
    else if (!m_requiresModel)
        m_provider = TextAIProvider::local;
    else
        m_provider = m_preferences->stringValue(providerKey) == u"local" ? TextAIProvider::local : TextAIProvider::openai;
    m_openAIModel = m_preferences->stringValue(openAIModelKey) == u"gpt-5.6-luna" ? OpenAITextModel::luna56
                                                                                  : OpenAITextModel::luna6;
    m_apiKeyConfigured = m_credentials->configured();
    // The key store learns of the key's presence on its own (its first answer, a key saved or a
    // keyring unlocked elsewhere); it may outlive this controller.
    m_credentials->watchPresence([self = QPointer<LocalAIController>(this)] {
        if (!self)
            return;
        self->learnKeyPresence(self->m_credentials->configured());
        if (self->m_provider == TextAIProvider::openai)
            self->publish(self->m_ready, self->m_apiKeyConfigured && !self->m_apiKeyRejected);
    });
    m_credentials->watchLateAnswers([self = QPointer<LocalAIController>(this)](KeyOperation operation,
                                                                              std::exception_ptr failure) {
        if (self)
            self->learnLateKeyAnswer(operation, failure);
    });
    m_cloudEngine->setModel(m_openAIModel);
    refresh();
}

LocalAIController::~LocalAIController()
{
    m_credentials->watchPresence({});
    m_credentials->watchLateAnswers({});
    if (m_downloadCancellation)
        m_downloadCancellation->cancel();
}

std::optional<QString> LocalAIController::hardwareRequirement() const
{
    if (m_provider == TextAIProvider::local && !m_hardware.supported())
        return l10n(u"Lokale KI benötigt einen Mac mit M2 oder neuer und mindestens 32 GB Arbeitsspeicher.");
    return std::nullopt;
}

QString LocalAIController::providerLabel() const
{
    if (m_provider == TextAIProvider::local)
        return m_model.name + QStringLiteral(" · llama.cpp");
    return QStringLiteral("OpenAI · ") + label(m_openAIModel);
}

QString LocalAIController::availabilityHint() const
{
    if (m_provider == TextAIProvider::openai && !m_apiKeyConfigured)
        return OpenAIServiceError::missingKey().description();
    if (m_provider == TextAIProvider::openai && m_apiKeyRejected)
        return OpenAIServiceError::http(401).description();
    if (const auto requirement = hardwareRequirement())
        return *requirement;
    if (m_ready)
        return providerLabel();
    return l10n(u"Lade das lokale KI-Modell in den Einstellungen herunter.");
}

bool LocalAIController::canOpenFeatures() const
{
    if (m_provider == TextAIProvider::local)
        return true;
    return m_apiKeyConfigured && !m_apiKeyRejected;
}

void LocalAIController::learnKeyPresence(bool configured)
{
    // The keyring stored or lost the key after all: its earlier failure no longer holds, and the
    // status says what does.
    if (configured != m_apiKeyConfigured && m_keyringError && m_error == m_keyringError)
        publish(m_error, std::optional<QString>());
    publish(m_apiKeyConfigured, configured);
    // The success of a check speaks of a key that is no longer there.
    if (!configured)
        publish(m_keyCheckSuccess, std::optional<QString>());
}

void LocalAIController::showKeyFailure(const std::exception_ptr& failure)
{
    const QString text = aiErrorText(failure);
    publish(m_error, std::optional<QString>(text));
    m_keyringError = isKeychainFailure(failure) ? std::optional<QString>(text) : std::nullopt;
}

void LocalAIController::learnLateKeyAnswer(KeyOperation operation, const std::exception_ptr& failure)
{
    // A key operation under way reports its own outcome.
    if (m_checkingKey || m_savingKey || m_removingKey)
        return;
    learnKeyPresence(m_credentials->configured());
    if (failure) {
        showKeyFailure(failure);
        if (operation == KeyOperation::save)
            publish(m_keyCheckSuccess, std::optional<QString>());
    } else {
        publish(m_error, std::optional<QString>());
        publish(m_apiKeyRejected, false);
        if (operation == KeyOperation::save)
            publish(m_keyCheckSuccess, std::optional<QString>(keyCheckLine(true, m_savedKeyModel)));
    }
    if (m_provider == TextAIProvider::openai)
        publish(m_ready, m_apiKeyConfigured && !m_apiKeyRejected);
    if (!failure && operation == KeyOperation::save)
        Q_EMIT keySavedLate();
}

QFuture<void> LocalAIController::refresh()
{
    learnKeyPresence(m_credentials->configured());
    if (m_provider != TextAIProvider::local) {
        publish(m_ready, m_apiKeyConfigured && !m_apiKeyRejected);
        return finishedFuture();
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenDone(m_models->isReady(m_model), this, [this, promise](const QFuture<bool>& answer) {
        const bool installed = !failureOf(answer) && answer.result();
        // The provider may have changed while the store answered.
        if (m_provider == TextAIProvider::local)
            publish(m_ready, !hardwareRequirement() && (installed || !m_requiresModel));
        else
            publish(m_ready, m_apiKeyConfigured);
        whenDone(m_models->localBytes(m_model), this, [this, promise](const QFuture<std::uint64_t>& bytes) {
            if (!failureOf(bytes))
                publish(m_localBytes, bytes.result());
            promise->finish();
        });
    });
    return promise->future();
}

void LocalAIController::setProvider(TextAIProvider provider)
{
    if (m_busy || m_downloading)
        return;
    publish(m_provider, provider);
    publish(m_error, std::optional<QString>());
    m_preferences->setString(providerKey, toText(provider));
    publish(m_ready, provider == TextAIProvider::local ? false : m_apiKeyConfigured && !m_apiKeyRejected);
    refresh();
}

void LocalAIController::setOpenAIModel(OpenAITextModel model)
{
    if (m_busy)
        return;
    publish(m_openAIModel, model);
    publish(m_keyCheckSuccess, std::optional<QString>());
    publish(m_error, std::optional<QString>());
    m_preferences->setString(openAIModelKey, toText(model));
}

QFuture<bool> LocalAIController::checkKey(const QString& key, bool save, const CancellationToken& cancellation)
{
    if (m_busy || m_downloading)
        return finishedFuture(false);
    const QString trimmed = unicode::trimmed(key);
    publish(m_keyCheckSuccess, std::optional<QString>());
    publish(m_error, std::optional<QString>());
    if (!isWellFormedAPIKey(trimmed) || unicode::graphemeCount(trimmed) > longestKey) {
        publish(m_error, std::optional<QString>(OpenAIServiceError::invalidKey().description()));
        return finishedFuture(false);
    }
    publish(m_busy, true);
    publish(m_checkingKey, true);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const OpenAITextModel model = m_openAIModel;
    // Ends the check, after the key was stored when it is to be: a key stored is stored, and a key
    // the keyring did not store is reported as such, even when the check was cancelled meanwhile
    // (the pane was left while the keyring wrote).
    const auto conclude = [this, promise, save, model, cancellation](const std::exception_ptr& failure) {
        const bool keyringAsked = m_savingKey;
        if (!failure) {
            learnKeyPresence(m_credentials->configured());
            publish(m_apiKeyRejected, false);
            if (m_provider == TextAIProvider::openai)
                publish(m_ready, m_apiKeyConfigured);
            publish(m_keyCheckSuccess, std::optional<QString>(keyCheckLine(save, model)));
        } else if (keyringAsked || (!cancellation.isCancelled() && !isCancellation(failure))) {
            showKeyFailure(failure);
            // Only the stored key can be marked rejected; a new key refused is simply not stored.
            if (!save && isHTTP401(failure)) {
                publish(m_apiKeyRejected, true);
                if (m_provider == TextAIProvider::openai)
                    publish(m_ready, false);
            }
        }
        publish(m_busy, false);
        publish(m_checkingKey, false);
        publish(m_savingKey, false);
        promise->addResult(!failure);
        promise->finish();
    };
    whenDone(m_keyValidator(trimmed, model, cancellation), this,
             [this, trimmed, save, model, cancellation, conclude](const QFuture<void>& checked) {
        std::exception_ptr failure = failureOf(checked);
        if (!failure && cancellation.isCancelled())
            failure = std::make_exception_ptr(TextAICancelled());
        if (failure || !save)
            return conclude(failure);
        // The keyring may take its time: the window goes on meanwhile and shows that it stores.
        publish(m_checkingKey, false);
        publish(m_savingKey, true);
        m_savedKeyModel = model;
        whenDone(m_credentials->save(trimmed), this,
                 [conclude](const QFuture<void>& saved) { conclude(failureOf(saved)); });
    });
    return promise->future();
}

QFuture<bool> LocalAIController::verifyStoredAPIKey(const CancellationToken& cancellation)
{
    if (m_busy || m_downloading)
        return finishedFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    whenDone(m_credentials->read(), this, [this, promise, cancellation](const QFuture<QString>& stored) {
        const auto answer = [promise](bool checked) {
            promise->addResult(checked);
            promise->finish();
        };
        if (const std::exception_ptr failure = failureOf(stored)) {
            showKeyFailure(failure);
            publish(m_keyCheckSuccess, std::optional<QString>());
            answer(false);
            return;
        }
        whenDone(checkKey(stored.result(), false, cancellation), this,
                 [answer](const QFuture<bool>& checked) { answer(!failureOf(checked) && checked.result()); });
    });
    return promise->future();
}

void LocalAIController::removeAPIKey()
{
    if (m_busy)
        return;
    publish(m_busy, true);
    publish(m_removingKey, true);
    whenDone(m_credentials->remove(), this, [this](const QFuture<void>& removed) {
        if (const std::exception_ptr failure = failureOf(removed)) {
            showKeyFailure(failure);
        } else {
            learnKeyPresence(false);
            publish(m_apiKeyRejected, false);
            publish(m_error, std::optional<QString>());
        }
        if (m_provider == TextAIProvider::openai)
            publish(m_ready, m_apiKeyConfigured && !m_apiKeyRejected);
        publish(m_busy, false);
        publish(m_removingKey, false);
    });
}

void LocalAIController::download()
{
    if (m_busy || m_downloading)
        return;
    if (const auto requirement = hardwareRequirement()) {
        publish(m_error, requirement);
        return;
    }
    publish(m_downloading, true);
    publish(m_error, std::optional<QString>());
    publish(m_progress, 0.0);
    const QUuid id = QUuid::createUuid();
    m_downloadID = id;
    const CancellationToken cancellation;
    m_downloadCancellation = cancellation;
    // Reports come from any thread; each hops here on its own and is dropped once it is stale.
    const QPointer<LocalAIController> self = this;
    TextModelFiles::Progress progress = [self, id](double fraction) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, id, fraction] {
            if (!self || !self->m_downloading || self->m_downloadID != id)
                return;
            self->publish(self->m_progress, std::max(self->m_progress, fraction));
        }, Qt::QueuedConnection);
    };
    whenDone(m_models->download(m_model, std::move(progress), cancellation), this,
             [this, cancellation](const QFuture<void>& done) {
        const std::exception_ptr failure = failureOf(done);
        // A cancelled download ends without a word.
        if (failure && !cancellation.isCancelled() && !isCancellation(failure))
            publish(m_error, std::optional<QString>(aiDownloadErrorText(failure)));
        whenDone(refresh(), this, [this](const QFuture<void>&) {
            publish(m_downloading, false);
            m_downloadCancellation.reset();
        });
    });
}

void LocalAIController::cancelDownload()
{
    if (m_downloadCancellation)
        m_downloadCancellation->cancel();
}

void LocalAIController::remove()
{
    if (m_busy || m_downloading)
        return;
    publish(m_busy, true);
    publish(m_error, std::optional<QString>());
    whenDone(m_engine->unload(), this, [this](const QFuture<void>&) {
        whenDone(m_models->remove(m_model), this, [this](const QFuture<void>& removed) {
            if (const std::exception_ptr failure = failureOf(removed))
                publish(m_error, std::optional<QString>(aiErrorText(failure)));
            whenDone(refresh(), this, [this](const QFuture<void>&) { publish(m_busy, false); });
        });
    });
}

QFuture<void> LocalAIController::runWithEngine(Body<void> body, const CancellationToken& cancellation)
{
    if (m_provider == TextAIProvider::openai && !m_credentials->configured()) {
        publish(m_apiKeyConfigured, false);
        publish(m_ready, false);
        return failedFuture<void>(OpenAIServiceError::missingKey());
    }
    if (m_provider == TextAIProvider::openai && m_apiKeyRejected)
        return failedFuture<void>(OpenAIServiceError::http(401));
    if (const auto requirement = hardwareRequirement())
        return failedFuture<void>(AIValidationError::message(*requirement));

    auto run = std::make_shared<EngineRun>();
    run->provider = m_provider;
    run->engine = m_provider == TextAIProvider::local ? m_engine : std::shared_ptr<LocalTextAIService>(m_cloudEngine);
    run->token = QUuid::createUuid();
    run->cancellation = cancellation;
    if (m_busy || m_downloading || (run->provider == TextAIProvider::local && !m_gate->acquire(run->token)))
        return failedFuture<void>(AIValidationError::message(busyText()));
    publish(m_busy, true);
    run->promise.start();
    QFuture<void> finished = run->promise.future();

    if (cancellation.isCancelled()) {
        finishRun(run, std::make_exception_ptr(TextAICancelled()));
        return finished;
    }
    const auto load = [this, run] {
        if (run->provider == TextAIProvider::openai)
            m_cloudEngine->setModel(m_openAIModel);
        whenDone(run->engine->load(m_models->directory(m_model), run->cancellation), this,
                 [this, run](const QFuture<void>& loaded) {
            if (const std::exception_ptr failure = failureOf(loaded)) {
                finishRun(run, failure);
                return;
            }
            QFuture<void> answer;
            try {
                answer = run->body(*run->engine, run->cancellation);
            } catch (...) {
                // A body that throws before it hands out its future still ends the run: the gate and
                // the busy state are given back, and the caller gets the error.
                finishRun(run, std::current_exception());
                return;
            }
            whenDone(answer, this, [this, run](const QFuture<void>& answered) {
                std::exception_ptr failure = failureOf(answered);
                // A result that comes after the cancellation is not handed out.
                if (!failure && run->cancellation.isCancelled())
                    failure = std::make_exception_ptr(TextAICancelled());
                finishRun(run, failure);
            });
        });
    };
    run->body = std::move(body);
    if (run->provider == TextAIProvider::local && m_requiresModel) {
        whenDone(m_models->verifyAll(m_model, cancellation), this, [this, run, load](const QFuture<void>& verified) {
            if (const std::exception_ptr failure = failureOf(verified)) {
                finishRun(run, failure);
                return;
            }
            load();
        });
    } else {
        load();
    }
    return finished;
}

void LocalAIController::finishRun(const std::shared_ptr<EngineRun>& run, std::exception_ptr error)
{
    whenDone(run->engine->unload(), this, [this, run, error](const QFuture<void>&) {
        publish(m_busy, false);
        if (run->provider == TextAIProvider::local)
            m_gate->release(run->token);
        if (error)
            run->promise.setException(error);
        run->promise.finish();
    });
}

} // namespace kavel
