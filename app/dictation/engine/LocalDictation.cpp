/*
 * Drives a dictation or a test recording from the request to the text as a chain of futures:
 * microphone access, input, capture, then model check, load and recognition. The phase decides
 * which calls are accepted, and the inference gate stays held until finishSpeechOperation gives it
 * back. A running chain carries its own Operation, whose token cancel() marks; the chain notices
 * at a later step and winds itself down. While recording, no chain runs, just a repeating tick, so
 * cancel() cleans up there directly. The recording's file passes from m_audioURL to
 * m_transcribedFile when finish() takes over.
 */
#include "dictation/engine/LocalDictation.h"
#include "dictation/engine/LocalDictationSteps.h"

#include "ai/gate/LocalInferenceGate.h"
#include "dictation/microphone/MicrophoneRecording.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "dictation/microphone/MicrophoneSystem.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "speech/ModelStore.h"
#include "speech/SpeechCatalog.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPromise>

#include <algorithm>

namespace kavel {

namespace {

MicrophoneSystem* openProgramAudio(QString* failure)
{
    return MicrophoneSystem::shared(failure);
}

// Hands back a future that is already finished with true, so a start without a permission request
// runs through the same first stage as one that has to wait for an answer.
QFuture<bool> accessGranted()
{
    QPromise<bool> promise;
    promise.start();
    promise.addResult(true);
    promise.finish();
    return promise.future();
}

double monotonicSeconds()
{
    // The clock starts at the first call, so a value means nothing alone; subtract two of them to
    // get a duration.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

QString modelMissingText()
{
    return l10n(u"Lade zuerst das Sprachmodell unter Einstellungen → Diktieren herunter.");
}

QString gateHeldText()
{
    return l10n(u"Eine lokale Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab.");
}

QString noSpeechText()
{
    return l10n(u"Keine Sprache erkannt. Versuche es erneut näher am Mikrofon.");
}

} // namespace

// The catalogue is copied rather than moved, because the initializer of m_catalogueRefusal tests
// parts.catalogue once more. A given catalogue thus keeps the refusal given with it, and the
// installed one brings its own.
LocalDictation::LocalDictation(Parts parts, QObject* parent)
    : QObject(parent)
    , m_defaults(parts.defaults)
    , m_store(std::move(parts.store))
    , m_microphones(std::move(parts.microphones))
    , m_recorder(std::move(parts.recorder))
    , m_audio(parts.audio ? std::move(parts.audio) : MicrophoneSystem::Opener(&openProgramAudio))
    , m_engine(parts.engine ? std::move(parts.engine) : std::make_shared<SpeechEngine>())
    , m_requestMicrophone(parts.requestMicrophone ? std::move(parts.requestMicrophone) : &accessGranted)
    , m_gate(parts.gate ? parts.gate : &LocalInferenceGate::shared())
    , m_catalogue(parts.catalogue ? parts.catalogue
                                  : [](SpeechModelVariant variant) { return SpeechCatalog::shared().model(variant); })
    , m_catalogueRefusal(parts.catalogue ? std::move(parts.catalogueRefusal) : SpeechCatalog::shared().refusal())
    , m_schedule(parts.schedule ? std::move(parts.schedule) : &scheduleOnQtTimer)
    , m_uptime(parts.uptime ? std::move(parts.uptime) : &monotonicSeconds)
    , m_temporaryFolder(parts.temporaryFolder.isEmpty() ? QDir::tempPath() : std::move(parts.temporaryFolder))
    , m_trial(std::move(parts.trial))
{
    // Without defaults the initial values from the class stand: enabled, with the standard
    // variant. A stored text that names no variant also ends at the standard one.
    if (m_defaults) {
        m_enabled = m_defaults->boolValue(enabledKey).value_or(true);
        m_selectedVariant = speechModelVariantFromText(m_defaults->stringValue(modelKey).value_or(QString()))
                                .value_or(SpeechModelVariant::standard);
    }
    // Queued, so the first look at the models waits for the event loop. Until its result arrives
    // m_modelReady is false and a start is refused with the model advice.
    QMetaObject::invokeMethod(this, [this] { refreshModels(); }, Qt::QueuedConnection);
}

LocalDictation::~LocalDictation()
{
    shutDown();
}

MicrophoneInputs& LocalDictation::microphones() const
{
    // Made at the first use, so that the audio module opens only for someone who dictates or looks
    // at the microphones.
    if (!m_microphones)
        m_microphones = std::make_shared<MicrophoneInputs>(m_defaults, nullptr, true, m_audio);
    return *m_microphones;
}

// Returns null when no recorder can be had. A failure is not remembered as final: m_recorder stays
// null, so the next start asks the opener again.
MicrophoneRecording* LocalDictation::recorder()
{
    if (!m_recorder) {
        QString failure;
        if (MicrophoneSystem* system = m_audio(&failure))
            m_recorder = system->recorder();
        else
            m_missingAudio = failure;
    }
    return m_recorder.get();
}

void LocalDictation::shutDown()
{
    if (m_shutDown)
        return;
    // Set before the winding down, so that a start, download or removal requested from a change
    // handler is already refused.
    m_shutDown = true;
    // What runs winds down as a cancellation would, should the event loop still turn.
    cancel();
    // cancel() returns early during a removal and replaces the operation while recording, so the
    // token of whatever is current now is marked here as well.
    if (m_operation)
        m_operation->cancellation.cancel();
    m_completion = nullptr;
    clearAudio();
    if (m_transcribedFile)
        QFile::remove(*m_transcribedFile);
    m_transcribedFile.reset();
    // Edited as a copy: publish compares the old value with the new one, and a trial changed in
    // place would leave no difference and emit nothing.
    SpeechModelTrial trial = m_trial;
    trial.clear();
    publish(m_trial, trial);
    m_gate->release(m_inferenceOwner);
}

// Fixed English names, independent of the interface language; phaseLabel holds the translated
// ones. A new phase needs an entry in both switches, or it yields an empty string.
QString LocalDictation::rawValue(Phase phase)
{
    switch (phase) {
    case Phase::idle: return QStringLiteral("Ready");
    case Phase::downloading: return QStringLiteral("Downloading model");
    case Phase::preparing: return QStringLiteral("Preparing speech model");
    case Phase::removing: return QStringLiteral("Removing model");
    case Phase::recording: return QStringLiteral("Listening");
    case Phase::transcribing: return QStringLiteral("Transcribing");
    case Phase::cancelling: return QStringLiteral("Cancelling");
    case Phase::startingRecording: return QStringLiteral("Preparing microphone");
    }
    return {};
}

QString LocalDictation::phaseLabel() const
{
    switch (m_phase) {
    case Phase::idle: return l10n(u"Bereit");
    case Phase::downloading: return l10n(u"Modell wird heruntergeladen");
    case Phase::preparing: return l10n(u"Sprachmodell wird vorbereitet");
    case Phase::removing: return l10n(u"Modell wird entfernt");
    case Phase::recording: return l10n(u"Hört zu");
    case Phase::transcribing: return l10n(u"Wird transkribiert");
    case Phase::cancelling: return l10n(u"Wird abgebrochen");
    case Phase::startingRecording: return l10n(u"Mikrofon wird vorbereitet");
    }
    return {};
}

bool LocalDictation::isDictating() const
{
    // A model test runs through the same phases as a dictation, so the phase alone cannot tell
    // them apart.
    if (m_isTesting)
        return false;
    switch (m_phase) {
    case Phase::preparing:
    case Phase::recording:
    case Phase::transcribing:
    case Phase::cancelling:
    case Phase::startingRecording:
        return true;
    case Phase::idle:
    case Phase::downloading:
    case Phase::removing:
        return false;
    }
    return false;
}

// Sums the last census over the variants, whereas localBytes covers the selected one: 100 and 250
// stored bytes give 350. Before the first census it is 0.
std::uint64_t LocalDictation::totalModelBytes() const
{
    std::uint64_t total = 0;
    for (const auto& [variant, bytes] : m_storedBytes)
        total += bytes;
    return total;
}

void LocalDictation::setEnabled(bool enabled)
{
    if (m_defaults)
        m_defaults->setBool(enabledKey, enabled);
    // startRecording does not consult this value; it is there for callers to read.
    publish(m_enabled, enabled);
}

// --- the steps every operation shares

QString LocalDictation::notOfferedText() const
{
    if (m_catalogueRefusal)
        return l10n(u"Der Katalog der Sprachmodelle ist fehlerhaft und bietet kein Modell an: %@", {*m_catalogueRefusal});
    return l10n(u"Dieses Sprachmodell ist noch nicht verfügbar. Wähle ein anderes Modell.");
}

// Turns a failed future's exception into text. A cancellation becomes nullopt, which fail() takes
// as nothing to report. The pointer must not be null, since rethrowing a null one is undefined;
// callers test it first. The specific handlers stand before std::exception, which would otherwise
// catch types derived from it.
LocalDictation::Failure LocalDictation::failureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SpeechError& failure) {
        return failure.description();
    } catch (const SpeechCancelled&) {
        return std::nullopt;
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Unknown failure.");
    }
}

// Emits just the changed signal. Callers follow it with notify() once the values belonging to the
// new phase are set.
void LocalDictation::setPhase(Phase phase)
{
    publish(m_phase, phase);
}

void LocalDictation::notify()
{
    if (onChange)
        onChange();
}

std::optional<speech::ModelDescriptor> LocalDictation::model(SpeechModelVariant variant) const
{
    return m_catalogue(variant);
}

// Only composes a name; no file is created. The fresh UUID keeps a new recording from overwriting
// an earlier one that is still being read or kept for the test.
QString LocalDictation::newRecordingPath() const
{
    return QDir(m_temporaryFolder)
        .filePath(recordingPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".wav"));
}

// The one filter for failures of a chain: a cancelled operation or an empty failure leaves the
// error and the reason as they are. Callers can therefore pass nullopt for a cancellation, and the
// reason given with it has no effect.
void LocalDictation::fail(const std::shared_ptr<Operation>& operation, DictationRecoveryReason reason, const Failure& failure)
{
    if (operation->cancellation.isCancelled() || !failure)
        return;
    publish(m_error, failure);
    publish(m_recoveryReason, std::optional(reason));
}

void LocalDictation::clearAudio()
{
    m_ticker.reset();
    // Uses the member and not recorder(), so that cleaning up does not open the audio module just
    // to cancel nothing. The capture is cancelled before its file is removed.
    if (m_recorder)
        m_recorder->cancel();
    publish(m_inputLevel, 0.0);
    if (m_audioURL)
        QFile::remove(*m_audioURL);
    m_audioURL.reset();
}

// The common end of recordings, transcriptions and tests, reached after the engine was asked to
// unload. The phase turns idle last, so a handler that reacts to an earlier change cannot start
// anew while the gate, completion or trial are still being settled.
void LocalDictation::finishSpeechOperation()
{
    m_gate->release(m_inferenceOwner);
    m_completion = nullptr;
    m_operation.reset();
    publish(m_isTesting, false);
    if (m_discardTrialWhenIdle) {
        SpeechModelTrial trial = m_trial;
        trial.clear();
        publish(m_trial, trial);
        m_discardTrialWhenIdle = false;
    }
    setPhase(Phase::idle);
    notify();
}

// --- dictation

void LocalDictation::startRecording(bool isTest, Completion completion)
{
    // A start while something runs is dropped silently: no error is published and the completion
    // is not kept.
    if (m_phase != Phase::idle || m_shutDown)
        return;
    // Published before the refusals below, so that their error is already assigned to the test or
    // to the dictation when it appears.
    publish(m_errorInModelTest, isTest);
    if (!m_modelReady) {
        publish(m_error, std::optional(modelMissingText()));
        publish(m_recoveryReason, std::optional(DictationRecoveryReason::model));
        notify();
        return;
    }
    // Taken before anything is reset, so a refused start leaves the kept trial and a recovered
    // transcript untouched. From here on each way out has to reach finishSpeechOperation, or the
    // gate stays held.
    if (!m_gate->acquire(m_inferenceOwner)) {
        // The advice of an earlier failure would not fit this refusal.
        publish(m_error, std::optional(gateHeldText()));
        publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
        notify();
        return;
    }
    const double limit = isTest ? testRecordingLimit : recordingLimit;
    // A new test recording replaces the former one together with its results; a dictation leaves
    // the trial alone.
    if (isTest) {
        SpeechModelTrial trial = m_trial;
        trial.clear();
        publish(m_trial, trial);
    }
    publish(m_error, std::optional<QString>());
    publish(m_recoveryReason, std::optional<DictationRecoveryReason>());
    publish(m_recoveredText, std::optional<QString>());
    publish(m_elapsed, 0.0);
    publish(m_inputLevel, 0.0);
    publish(m_recordingSource, QString());
    // A test's text goes into the trial, so a completion passed along with it is dropped.
    m_completion = isTest ? Completion() : std::move(completion);
    publish(m_isTesting, isTest);
    setPhase(Phase::startingRecording);
    notify();
    m_operation = std::make_shared<Operation>();
    runStartStages(m_operation, limit);
}

// Each stage begins when the future before it ends. A cancellation during a wait merely marks the
// token, so it is checked again after each wait. The lambdas share the operation and keep its
// token readable even after m_operation was replaced or reset.
void LocalDictation::runStartStages(const std::shared_ptr<Operation>& operation, double limit)
{
    after(m_requestMicrophone(), [this, operation, limit](const std::exception_ptr& asked, const QFuture<bool>& answer) {
        // The exception is tested first, because result() of a failed future would throw it again
        // here.
        if (asked || !answer.result()) {
            const Failure text = asked ? failureText(asked)
                                       : Failure(l10n(u"Erlaube den Mikrofonzugriff unter Systemeinstellungen → "
                                                      u"Datenschutz & Sicherheit → Mikrofon."));
            return failStart(operation, DictationRecoveryReason::permission, text);
        }
        if (operation->cancellation.isCancelled())
            return failStart(operation, DictationRecoveryReason::permission, std::nullopt);
        // Asked before microphones(), so a missing audio module is reported as such and not as a
        // failed choice of input.
        if (!recorder()) {
            if (m_missingAudio)
                return failStart(operation, DictationRecoveryReason::missingPart, moduleFailureText(*m_missingAudio));
            return failStart(operation, DictationRecoveryReason::recording,
                             l10n(u"Die Mikrofonaufnahme ist fehlgeschlagen. Bitte versuche es erneut."));
        }
        after(microphones().resolveForRecording(operation->cancellation),
              [this, operation, limit](const std::exception_ptr& resolving, const QFuture<MicrophoneSource>& resolved) {
            if (resolving)
                return failStart(operation, DictationRecoveryReason::unavailable, failureText(resolving));
            if (operation->cancellation.isCancelled())
                return failStart(operation, DictationRecoveryReason::unavailable, std::nullopt);
            const MicrophoneSource source = resolved.result();
            // Noted before the capture starts, so clearAudio can also delete what a failed or
            // cancelled start has left behind.
            m_audioURL = newRecordingPath();
            after(m_recorder->start(*m_audioURL, source, limit),
                  [this, operation, limit, source](const std::exception_ptr& starting, const QFuture<void>&) {
                if (starting)
                    return failStart(operation, DictationRecoveryReason::recording, failureText(starting));
                if (operation->cancellation.isCancelled())
                    return failStart(operation, DictationRecoveryReason::recording, std::nullopt);
                publish(m_recordingSource, source.name);
                // The start is over and nothing is left to watch its token; from now on cancel()
                // takes its branch for a running recording.
                m_operation.reset();
                setPhase(Phase::recording);
                notify();
                // The time is read only now, so waiting for permission and for the microphone does
                // not count against the limit.
                scheduleTick(limit, m_uptime());
            });
        });
    });
}

void LocalDictation::failStart(const std::shared_ptr<Operation>& operation, DictationRecoveryReason reason,
                               const Failure& failure)
{
    fail(operation, reason, failure);
    clearAudio();
    // The gate stays held until the engine answers. Its own failure is ignored, as the phase must
    // return to idle either way.
    after(m_engine->unload(), [this](const std::exception_ptr&, const QFuture<void>&) { finishSpeechOperation(); });
}

// Arms a single call; tick() arms the next one, which replaces m_ticker from inside the running
// callback. A scheduler passed in Parts must therefore put up with its call being destroyed while
// it executes.
void LocalDictation::scheduleTick(double limit, double startedAt)
{
    QPointer<LocalDictation> self(this);
    m_ticker = m_schedule(tickInterval, [self, limit, startedAt] {
        if (self)
            self->tick(limit, startedAt);
    });
}

void LocalDictation::tick(double limit, double startedAt)
{
    // A call that still arrives after finish() or cancel() finds another phase and does nothing.
    if (m_phase != Phase::recording)
        return;
    const MicrophoneSnapshot snapshot = m_recorder->snapshot();
    // Capped, so the time shown does not run past the limit. With a start at 100, a clock at 120.1
    // and a limit of 20, min(20.1, 20) gives 20, and the comparison below then ends the recording.
    publish(m_elapsed, std::min(m_uptime() - startedAt, limit));
    publish(m_inputLevel, snapshot.level);
    // The error is published first and outlives cancel(), which itself touches neither error nor
    // reason.
    if (snapshot.failure) {
        publish(m_error, snapshot.failure);
        publish(m_recoveryReason, std::optional(DictationRecoveryReason::recording));
        cancel();
        return;
    }
    // Counts frames, not loudness: a quiet microphone still delivers frames and goes on, while one
    // without a single frame is given up at the first tick from 3 seconds on.
    if (snapshot.frames == 0 && m_elapsed >= silenceLimit) {
        publish(m_error,
                std::optional(l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut.")));
        publish(m_recoveryReason, std::optional(DictationRecoveryReason::noAudio));
        cancel();
        return;
    }
    notify();
    if (limit <= m_elapsed) {
        finish();
        return;
    }
    scheduleTick(limit, startedAt);
}

void LocalDictation::finish()
{
    // Makes a second call harmless, such as a user's stop just after tick() reached the limit.
    if (m_phase != Phase::recording || !m_audioURL)
        return;
    const QString file = *m_audioURL;
    m_ticker.reset();
    publish(m_inputLevel, 0.0);
    setPhase(Phase::preparing);
    notify();
    // From here clearAudio no longer knows the file, so it cannot delete what the transcription
    // reads; endTranscription or shutDown removes it.
    m_audioURL.reset();
    m_transcribedFile = file;

    // Noted now because finishSpeechOperation resets m_isTesting before endTranscription decides
    // whether the file stays.
    const bool isTest = m_isTesting;
    const SpeechModelVariant variant = m_selectedVariant;
    const std::optional<speech::ModelDescriptor> descriptor = model(variant);
    m_operation = std::make_shared<Operation>();
    const auto operation = m_operation;
    after(m_recorder->stop(), [this, operation, file, isTest, variant, descriptor](const std::exception_ptr& error,
                                                                                    const QFuture<void>&) {
        const auto end = [this, file, isTest] { endTranscription(file, isTest); };
        if (error || operation->cancellation.isCancelled()) {
            fail(operation, DictationRecoveryReason::recording, error ? failureText(error) : std::nullopt);
            return end();
        }
        // Kept before the transcription, so a test whose model fails still has its recording for
        // another variant.
        if (isTest) {
            SpeechModelTrial trial = m_trial;
            trial.keepRecording(file);
            publish(m_trial, trial);
        }
        if (!descriptor) {
            fail(operation, DictationRecoveryReason::processing, notOfferedText());
            return end();
        }
        transcribe(
            operation, *descriptor, variant, file,
            [this, isTest, variant](const QString& text, double seconds) { deliver(text, seconds, isTest, variant); }, end);
    });
}

// Checks the model's files, loads it and reads the recording. Each path calls end exactly once,
// and a text is delivered only on the path without failure or cancellation. The lambdas copy the
// arguments, references included, since the caller's values are gone by the time they run.
void LocalDictation::transcribe(const std::shared_ptr<Operation>& operation, const speech::ModelDescriptor& model,
                                SpeechModelVariant variant, const QString& file,
                                std::function<void(const QString&, double)> deliverText, std::function<void()> end)
{
    after(m_store->verifyAll(model, operation->cancellation), [=, this](const std::exception_ptr& verifying, const QFuture<void>&) {
        if (verifying) {
            fail(operation, DictationRecoveryReason::processing, failureText(verifying));
            // A file cut short or gone since the last look: the cards stop calling the model
            // ready, and its download is offered again.
            refreshModels();
            return end();
        }
        after(m_engine->load(m_store->directory(model), variant), [=, this](const std::exception_ptr& loading, const QFuture<void>&) {
            // Also catches a cancellation that came after the check had succeeded. Leaving here
            // keeps the phase at cancelling instead of overwriting it with transcribing.
            if (loading || operation->cancellation.isCancelled()) {
                fail(operation, DictationRecoveryReason::processing, loading ? failureText(loading) : std::nullopt);
                return end();
            }
            setPhase(Phase::transcribing);
            notify();
            // Measured after loading, so the seconds shown in a test compare the reading alone and
            // not the check or the load.
            const double startedAt = m_uptime();
            after(m_engine->transcribe(file, operation->cancellation),
                  [=, this](const std::exception_ptr& reading, const QFuture<QString>& text) {
                if (reading || operation->cancellation.isCancelled()) {
                    fail(operation, DictationRecoveryReason::processing, reading ? failureText(reading) : std::nullopt);
                    return end();
                }
                // Delivered before end, because finishSpeechOperation drops the completion.
                deliverText(text.result(), m_uptime() - startedAt);
                end();
            });
        });
    });
}

// Routes the text to one of four ends: an error when it is empty, the trial for a test, the
// caller's completion, or recoveredText when there is no completion or it returns false.
void LocalDictation::deliver(const QString& transcript, double seconds, bool isTest, SpeechModelVariant variant)
{
    if (transcript.isEmpty()) {
        publish(m_error, std::optional(noSpeechText()));
        publish(m_recoveryReason, std::optional(DictationRecoveryReason::noSpeech));
        return;
    }
    if (isTest) {
        SpeechModelTrial trial = m_trial;
        // Stored by variant, so a repeated run replaces its own result and leaves those of the
        // other variants.
        trial.results[variant] = SpeechModelTrialResult{transcript, seconds};
        publish(m_trial, trial);
        return;
    }
    // Taken out of the member before the call, so a completion that calls back into this object
    // cannot be run twice.
    const Completion completion = std::exchange(m_completion, nullptr);
    if (completion && completion(transcript))
        return;
    publish(m_recoveredText, std::optional(transcript));
    publish(m_error,
            std::optional(l10n(u"Das ursprüngliche Feld wurde geändert. Du kannst dein Transkript hier kopieren.")));
    publish(m_recoveryReason, std::optional(DictationRecoveryReason::changedField));
}

void LocalDictation::endTranscription(const QString& file, bool isTest)
{
    after(m_engine->unload(), [this, file, isTest](const std::exception_ptr&, const QFuture<void>&) {
        finishSpeechOperation();
        // Compared after finishSpeechOperation, which may just have discarded the trial. A test
        // recording stays only while the trial still names it; a dictation's file goes in each
        // case.
        if (!(isTest && m_trial.audioURL == file))
            QFile::remove(file);
        m_transcribedFile.reset();
    });
}

// For a running chain this only requests the end, and the phase stays at cancelling until the
// chain has wound down. A recording has no chain, so its audio is cleared and the engine unloaded
// from here.
void LocalDictation::cancel()
{
    if (m_phase == Phase::idle || m_phase == Phase::removing)
        return;
    // Dropped first, so a text that is already finished can no longer reach the caller.
    m_completion = nullptr;
    if (m_phase != Phase::recording) {
        if (m_operation)
            m_operation->cancellation.cancel();
        setPhase(Phase::cancelling);
        notify();
        return;
    }
    setPhase(Phase::cancelling);
    notify();
    clearAudio();
    m_operation = std::make_shared<Operation>();
    after(m_engine->unload(), [this](const std::exception_ptr&, const QFuture<void>&) { finishSpeechOperation(); });
}

} // namespace kavel
