#pragma once

#include "calendar/model/DelayedCall.h"
#include "dictation/engine/DictationRecoveryReason.h"
#include "dictation/engine/SpeechModelTrial.h"
#include "foundation/core/CancellationToken.h"
#include "speech/ModelDescriptor.h"
#include "speech/SpeechModelVariant.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kavel {

class Defaults;
class LocalInferenceGate;
class MicrophoneInputs;
class MicrophoneRecording;
class MicrophoneSystem;
class SpeechRecognizing;
namespace speech {
class ModelStore;
}

// On-device dictation: records the chosen microphone into a temporary WAV file, checks and loads
// the selected speech model, transcribes the file and hands the text to the caller's completion,
// one speech operation at a time and under the process's inference gate. It also keeps its picture
// of the downloaded models, downloads and removes them, and runs the model test that compares the
// variants on one kept recording. Lives on the GUI thread; `changed` follows every change of a
// published value, `onChange` the steps a caller reacts to. Every failure ends as `error` with a
// `recoveryReason`; a cancelled operation publishes nothing.
class LocalDictation final : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, downloading, preparing, removing, recording, transcribing, cancelling, startingRecording };

    static inline const QString enabledKey = QStringLiteral("KavelWorklog.localDictation.enabled.v1");
    static inline const QString modelKey = QStringLiteral("KavelWorklog.localDictation.model.v1");
    static inline const QString recordingPrefix = QStringLiteral("KavelWorklog-Dictation-");
    static constexpr double recordingLimit = 120;
    static constexpr double testRecordingLimit = 20;
    static constexpr std::chrono::milliseconds tickInterval{250};
    static constexpr double silenceLimit = 3;

    // True when the caller put the transcript in place.
    using Completion = std::function<bool(const QString& transcript)>;
    using Catalogue = std::function<std::optional<speech::ModelDescriptor>(SpeechModelVariant)>;

    struct Parts {
        // Without defaults no setting is read or written.
        Defaults* defaults = nullptr;
        std::shared_ptr<speech::ModelStore> store;
        SpeechModelTrial trial{};
        // Without one: inputs over the same defaults that follow the sound server.
        std::shared_ptr<MicrophoneInputs> microphones;
        // Without one: the microphone capture.
        std::shared_ptr<MicrophoneRecording> recorder;
        // Opens the audio module that the inputs and the recorder come from, when they are not
        // given; without one the program's.
        std::function<MicrophoneSystem*(QString* failure)> audio;
        // Without one: the speech engine with its recognizer process.
        std::shared_ptr<SpeechRecognizing> engine;
        // Asks for microphone access; without one access is granted (the desktop asks nobody).
        std::function<QFuture<bool>()> requestMicrophone;
        // Without one: the process's gate.
        LocalInferenceGate* gate = nullptr;
        // The models on offer and, when the catalogue was refused, why; without a catalogue, the
        // installed one.
        Catalogue catalogue;
        std::optional<QString> catalogueRefusal;
        // The watch of a running recording and the clock it reads; without them a Qt timer and the
        // monotonic clock.
        DelayedCallScheduler schedule;
        std::function<double()> uptime;
        // Where recordings are written; without one the temporary folder.
        QString temporaryFolder;
    };

    explicit LocalDictation(Parts parts, QObject* parent = nullptr);
    // Ends whatever runs for good: the recording stops, the running operation's file and the kept
    // test recording are deleted and the gate is given back.
    ~LocalDictation() override;

    // "Ready", "Listening", ... as the phase is named in settings and logs.
    static QString rawValue(Phase phase);

    // --- published
    Phase phase() const { return m_phase; }
    bool modelReady() const { return m_modelReady; }
    SpeechModelVariant selectedVariant() const { return m_selectedVariant; }
    const std::set<SpeechModelVariant>& readyVariants() const { return m_readyVariants; }
    std::uint64_t localBytes() const { return m_localBytes; }
    const std::map<SpeechModelVariant, std::uint64_t>& storedBytes() const { return m_storedBytes; }
    const SpeechModelTrial& trial() const { return m_trial; }
    bool isTesting() const { return m_isTesting; }
    double progress() const { return m_progress; }
    std::int64_t downloadedBytes() const { return m_downloadedBytes; }
    bool checkingDownload() const { return m_checkingDownload; }
    double elapsed() const { return m_elapsed; }
    double inputLevel() const { return m_inputLevel; }
    const QString& recordingSource() const { return m_recordingSource; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<DictationRecoveryReason>& recoveryReason() const { return m_recoveryReason; }
    bool errorInModelTest() const { return m_errorInModelTest; }
    const std::optional<QString>& recoveredText() const { return m_recoveredText; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // --- derived
    QString phaseLabel() const;
    bool isDictating() const;
    std::uint64_t totalModelBytes() const;
    // The inputs and the recorder are made at their first use, with the audio module.
    MicrophoneInputs& microphones() const;
    // The variant as the catalogue offers it; none when it is not on offer.
    std::optional<speech::ModelDescriptor> model(SpeechModelVariant variant) const;
    // What a variant that is not on offer says: it has nothing to download or load; with a
    // refused catalogue, why it was refused.
    QString notOfferedText() const;

    // Called after each phase change, each watch of a recording that goes on, and the two refused
    // starts.
    std::function<void()> onChange;

    // --- dictation
    // Refused unless idle; a test recording passes `isTest` and no completion. The completion is
    // called at most once, with a non-empty transcript, and never for a refused start.
    void startRecording(bool isTest, Completion completion = {});
    void finish();
    // Aborts whatever runs (a removal excepted) and delivers nothing.
    void cancel();

    // --- models
    // Reads every variant's readiness and size from the store; publishes only when the selection
    // did not change meanwhile. Never fails.
    QFuture<void> refreshModels();
    // Refused for a variant that is not on offer.
    void selectModel(SpeechModelVariant variant);
    void download();
    // None: the selected variant.
    void deleteModel(std::optional<SpeechModelVariant> variant = std::nullopt);

    // --- model test
    void testSameRecording();
    void clearModelTest();
    // Ends the test when the pane that shows it goes away; a dictation goes on.
    void endModelTest();

    // The application quits: the running operation ends at once, its recording and the kept test
    // recording are deleted, the gate is given back. Nothing starts afterwards.
    void shutDown();

Q_SIGNALS:
    void changed();

private:
    struct Operation {
        CancellationToken cancellation;
    };
    using Failure = std::optional<QString>;

    template <typename T, typename Next>
    void after(const QFuture<T>& future, Next next);

    void runStartStages(const std::shared_ptr<Operation>& operation, double limit);
    void failStart(const std::shared_ptr<Operation>& operation, DictationRecoveryReason reason, const Failure& failure);
    void scheduleTick(double limit, double startedAt);
    void tick(double limit, double startedAt);
    void transcribe(const std::shared_ptr<Operation>& operation, const speech::ModelDescriptor& model,
                    SpeechModelVariant variant, const QString& file, std::function<void(const QString&, double)> deliver,
                    std::function<void()> end);
    void deliver(const QString& transcript, double seconds, bool isTest, SpeechModelVariant variant);
    void endTranscription(const QString& file, bool isTest);
    void fail(const std::shared_ptr<Operation>& operation, DictationRecoveryReason reason, const Failure& failure);
    void clearAudio();
    MicrophoneRecording* recorder();
    void finishSpeechOperation();
    void setPhase(Phase phase);
    void notify();
    QString newRecordingPath() const;
    static Failure failureText(const std::exception_ptr& error);

    template <typename T>
    void publish(T& field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT changed();
    }

    Defaults* m_defaults;
    std::shared_ptr<speech::ModelStore> m_store;
    mutable std::shared_ptr<MicrophoneInputs> m_microphones;
    // Null also when the audio module does not open.
    std::shared_ptr<MicrophoneRecording> m_recorder;
    std::function<MicrophoneSystem*(QString* failure)> m_audio;
    // Why the audio module did not open, in the loader's words.
    std::optional<QString> m_missingAudio;
    std::shared_ptr<SpeechRecognizing> m_engine;
    std::function<QFuture<bool>()> m_requestMicrophone;
    LocalInferenceGate* m_gate;
    Catalogue m_catalogue;
    std::optional<QString> m_catalogueRefusal;
    DelayedCallScheduler m_schedule;
    std::function<double()> m_uptime;
    QString m_temporaryFolder;
    QUuid m_inferenceOwner = QUuid::createUuid();

    Phase m_phase = Phase::idle;
    bool m_modelReady = false;
    SpeechModelVariant m_selectedVariant = SpeechModelVariant::standard;
    std::set<SpeechModelVariant> m_readyVariants;
    std::uint64_t m_localBytes = 0;
    std::map<SpeechModelVariant, std::uint64_t> m_storedBytes;
    SpeechModelTrial m_trial;
    bool m_isTesting = false;
    double m_progress = 0;
    std::int64_t m_downloadedBytes = 0;
    bool m_checkingDownload = false;
    double m_elapsed = 0;
    double m_inputLevel = 0;
    QString m_recordingSource;
    std::optional<QString> m_error;
    std::optional<DictationRecoveryReason> m_recoveryReason;
    bool m_errorInModelTest = false;
    std::optional<QString> m_recoveredText;
    bool m_enabled = true;

    std::shared_ptr<Operation> m_operation;
    std::unique_ptr<DelayedCall> m_ticker;
    std::optional<QString> m_audioURL;
    // The recording a transcription owns, deleted at its end (or at shutDown).
    std::optional<QString> m_transcribedFile;
    Completion m_completion;
    bool m_discardTrialWhenIdle = false;
    bool m_shutDown = false;
};

} // namespace kavel
