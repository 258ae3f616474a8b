// The speech models on disk and the model test of LocalDictation.
#include "dictation/engine/LocalDictation.h"
#include "dictation/engine/LocalDictationSteps.h"

#include "ai/gate/LocalInferenceGate.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "speech/ModelStore.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"
#include "text-ai/FutureJob.h"

#include <QPointer>

#include <algorithm>

namespace kavel {

namespace {

// Carries the count from the pool thread to the object's own thread, so the pool job needs no
// access to the members. bytes gets an entry for each variant, ready just those that can be
// loaded.
struct ModelCensus {
    std::set<SpeechModelVariant> ready;
    std::map<SpeechModelVariant, std::uint64_t> bytes;
};

} // namespace

QFuture<void> LocalDictation::refreshModels()
{
    // The selection may change while the disk is read. The result is then dropped whole, and the
    // refresh that selectModel started supplies the new one.
    const SpeechModelVariant noted = m_selectedVariant;
    // The catalogue is asked here and its answers are copied into the job, which also shares
    // ownership of the store and so does not depend on this object while it reads.
    std::map<SpeechModelVariant, speech::ModelDescriptor> offered;
    for (const SpeechModelVariant variant : allSpeechModelVariants) {
        if (std::optional<speech::ModelDescriptor> descriptor = model(variant))
            offered.emplace(variant, std::move(*descriptor));
    }
    // The store reads the disk; a store that cannot answer reports the model as not there.
    QFuture<ModelCensus> census = FutureJob::inPool<ModelCensus>([store = m_store, offered] {
        ModelCensus counted;
        for (const SpeechModelVariant variant : allSpeechModelVariants) {
            const auto descriptor = offered.find(variant);
            bool ready = false;
            std::uint64_t bytes = 0;
            if (descriptor != offered.end()) {
                try {
                    ready = store->isReady(descriptor->second);
                    bytes = store->localBytes(descriptor->second);
                } catch (...) {
                    // Needed when isReady succeeded but localBytes threw: ready would otherwise
                    // remain true for a model whose size could not be read.
                    ready = false;
                }
            }
            if (ready)
                counted.ready.insert(variant);
            // Written for variants not on offer as well, with 0 bytes.
            counted.bytes[variant] = bytes;
        }
        return counted;
    });
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    after(census, [this, noted, promise](const std::exception_ptr& error, const QFuture<ModelCensus>& counted) {
        if (!error && m_selectedVariant == noted) {
            const ModelCensus result = counted.result();
            publish(m_readyVariants, result.ready);
            publish(m_storedBytes, result.bytes);
            publish(m_modelReady, result.ready.count(noted) > 0);
            const auto bytes = result.bytes.find(noted);
            publish(m_localBytes, bytes == result.bytes.end() ? std::uint64_t(0) : bytes->second);
        }
        // Finished also when the result was dropped or the count failed, because download and
        // deleteModel wait for this future before they return to idle.
        promise->finish();
    });
    return done;
}

void LocalDictation::selectModel(SpeechModelVariant variant)
{
    // A variant the catalogue does not offer has nothing to download or load.
    if (m_phase != Phase::idle || variant == m_selectedVariant || !model(variant))
        return;
    // Changed before refreshModels is called, so that the census notes the new variant and its
    // result is accepted.
    publish(m_selectedVariant, variant);
    if (m_defaults)
        m_defaults->setString(modelKey, toText(variant));
    // Answers at once from the last census, while the size shows 0 until the refresh below has
    // read the disk.
    publish(m_modelReady, m_readyVariants.count(variant) > 0);
    publish(m_localBytes, std::uint64_t(0));
    publish(m_error, std::optional<QString>());
    publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
    publish(m_progress, 0.0);
    publish(m_downloadedBytes, std::int64_t(0));
    publish(m_checkingDownload, false);
    refreshModels();
}

void LocalDictation::download()
{
    // A model counted as ready is not fetched again. When transcribe finds its files damaged, the
    // refresh it starts can clear m_modelReady and so open this way again.
    if (m_phase != Phase::idle || m_modelReady || m_shutDown)
        return;
    const std::optional<speech::ModelDescriptor> descriptor = model(m_selectedVariant);
    publish(m_error, std::optional<QString>());
    publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
    publish(m_errorInModelTest, false);
    publish(m_progress, 0.0);
    publish(m_downloadedBytes, std::int64_t(0));
    publish(m_checkingDownload, false);
    setPhase(Phase::downloading);
    notify();
    // No inference gate is taken for a download; the phase alone keeps other work of this object
    // away.
    m_operation = std::make_shared<Operation>();
    const auto operation = m_operation;

    // Reports arrive on the download's thread, each applied on this one; taking the larger value
    // keeps reports overtaken by later ones from moving the bar back.
    QPointer<LocalDictation> self(this);
    const auto progress = [self](const DownloadUpdate& update) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, update] {
                // Reports still queued when the download ends or is cancelled must not move the
                // bar any more.
                if (!self || self->m_phase != Phase::downloading)
                    return;
                // Keeps the share between the last value and 1: at 0.5 a late report of 0.4 leaves
                // 0.5, and 1.02 becomes 1.
                self->publish(self->m_progress, std::min(1.0, std::max(self->m_progress, update.fraction())));
                self->publish(self->m_downloadedBytes, std::max(self->m_downloadedBytes, update.completedBytes));
                self->publish(self->m_checkingDownload, update.isVerifying);
            },
            Qt::QueuedConnection);
    };
    // A variant not on offer becomes a job that fails with its explanation, so it ends through the
    // same steps as a broken download.
    QFuture<void> downloaded = descriptor ? m_store->download(*descriptor, progress, operation->cancellation)
                                          : FutureJob::inPool<void>([text = notOfferedText()] { throw SpeechError::message(text); });
    after(downloaded, [this, operation, offered = descriptor.has_value()](const std::exception_ptr& error,
                                                                            const QFuture<void>&) {
        if (error) {
            // The store's and the network's words are English: the detail of a failure told in
            // the user's language.
            Failure text = failureText(error);
            // The text for a variant not on offer is already translated and stands without the
            // prefix. A cancellation has no text and stays silent.
            if (text && offered)
                text = l10n(u"Das Sprachmodell konnte nicht heruntergeladen werden: %@", {*text});
            fail(operation, DictationRecoveryReason::model, text);
        }
        // Runs after success, failure and cancellation alike. Idle is set only afterwards, so a
        // start made in reaction to it meets the fresh readiness and not the one from before the
        // download.
        after(refreshModels(), [this](const std::exception_ptr&, const QFuture<void>&) {
            m_operation.reset();
            setPhase(Phase::idle);
            notify();
        });
    });
}

// Unloads the engine, removes the files in the pool, counts the models again and then returns to
// idle. cancel() does not interrupt a removal.
void LocalDictation::deleteModel(std::optional<SpeechModelVariant> variant)
{
    if (m_phase != Phase::idle || m_shutDown)
        return;
    const std::optional<speech::ModelDescriptor> descriptor = model(variant.value_or(m_selectedVariant));
    publish(m_error, std::optional<QString>());
    publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
    publish(m_errorInModelTest, false);
    setPhase(Phase::removing);
    notify();
    m_operation = std::make_shared<Operation>();
    // The engine lets go of its model before the files disappear. A failure to unload does not
    // stop the removal.
    after(m_engine->unload(), [this, descriptor](const std::exception_ptr&, const QFuture<void>&) {
        QFuture<void> removed = FutureJob::inPool<void>([store = m_store, descriptor] {
            // Without a descriptor there is nothing to remove, and the steps end normally without
            // an error.
            if (descriptor)
                store->remove(*descriptor);
        });
        after(removed, [this](const std::exception_ptr& error, const QFuture<void>&) {
            // Published without a recovery reason, which was cleared above.
            if (error)
                publish(m_error, failureText(error));
            after(refreshModels(), [this](const std::exception_ptr&, const QFuture<void>&) {
                m_operation.reset();
                setPhase(Phase::idle);
                notify();
            });
        });
    });
}

// Reads the kept recording with the variant selected now, so several variants can be compared on
// the same speech. It enters the chain at transcribe, without microphone or capture.
void LocalDictation::testSameRecording()
{
    if (m_phase != Phase::idle || !m_trial.audioURL || m_shutDown)
        return;
    publish(m_errorInModelTest, true);
    // Unlike a refused startRecording, the refusals here do not call onChange; they show through
    // the changed signal alone.
    if (!m_modelReady) {
        publish(m_error, std::optional(l10n(u"Lade zuerst das Sprachmodell unter Einstellungen → Diktieren herunter.")));
        publish(m_recoveryReason, std::optional(DictationRecoveryReason::model));
        return;
    }
    if (!m_gate->acquire(m_inferenceOwner)) {
        publish(m_error,
                std::optional(l10n(u"Eine lokale Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab.")));
        publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
        return;
    }
    const SpeechModelVariant variant = m_selectedVariant;
    const std::optional<speech::ModelDescriptor> descriptor = model(variant);
    // A copy, since the trial may be replaced while the transcription still needs the path.
    const QString file = *m_trial.audioURL;
    publish(m_error, std::optional<QString>());
    publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
    publish(m_isTesting, true);
    setPhase(Phase::preparing);
    notify();
    m_operation = std::make_shared<Operation>();
    const auto operation = m_operation;
    // The kept recording stays whatever happens here.
    const auto end = [this] {
        // Goes straight to finishSpeechOperation instead of endTranscription, which may delete the
        // file it is given. For the same reason m_transcribedFile is not set here.
        after(m_engine->unload(), [this](const std::exception_ptr&, const QFuture<void>&) { finishSpeechOperation(); });
    };
    if (!descriptor) {
        fail(operation, DictationRecoveryReason::processing, notOfferedText());
        return end();
    }
    transcribe(
        operation, *descriptor, variant, file,
        [this, variant](const QString& text, double seconds) { deliver(text, seconds, true, variant); }, end);
}

// Does nothing unless idle, as a running test may be reading the recording that clearing would
// drop.
void LocalDictation::clearModelTest()
{
    if (m_phase != Phase::idle)
        return;
    SpeechModelTrial trial = m_trial;
    trial.clear();
    publish(m_trial, trial);
}

void LocalDictation::endModelTest()
{
    if (m_isTesting && m_phase != Phase::idle) {
        // The recording may still be in use, so the trial is only marked here and
        // finishSpeechOperation clears it once the engine was unloaded. Set before cancel(), so
        // the mark is in place however soon the end comes.
        m_discardTrialWhenIdle = true;
        cancel();
        return;
    }
    // Reached when idle or while something other than a test runs; a dictation does not use the
    // trial, so it can be cleared at once.
    SpeechModelTrial trial = m_trial;
    trial.clear();
    publish(m_trial, trial);
}

} // namespace kavel
