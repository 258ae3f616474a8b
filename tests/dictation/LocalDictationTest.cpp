/*
 * Drives LocalDictation from a start through recording, transcription and delivery, and checks
 * what it leaves behind: text, error, recovery reason, files and the gate. Each test fills the
 * model store, builds the dictation with make(), starts it and waits with recording() and idle()
 * while the Qt event loop runs. Time is simulated: advance() moves the uptime and the scheduler
 * together, so the recording watch can be stepped exactly. Recorder and recognizer are fakes that
 * a test reconfigures between runs; one test puts the real speech engine behind the fake recorder,
 * and the last runs against a sound server. Models must be installed before the census that make()
 * or settle() runs, or they do not count as ready.
 */
#include "dictation/engine/LocalDictation.h"

#include "DictationFakes.h"
#include "PulseAudioServer.h"
#include "TinyModelHub.h"
#include "ai/gate/LocalInferenceGate.h"
#include "dictation/microphone/MicrophoneRecording.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "dictation/microphone/MicrophoneSystem.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "speech/ModelStore.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"
#include "support/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>

#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QString fixtures = QStringLiteral(KAVEL_SPEECH_FIXTURES);
using test::done;
using test::failed;
using test::FakeRecognizer;
using test::FakeRecorder;
using test::ready;
using test::testmic;
using test::tinyModel;


// Googletest builds a fresh fixture for each test, so stores, defaults, gate and phases start
// clean. The dictation gets raw pointers to the defaults and the gate, and lambdas that capture
// the fixture, so it has to be destroyed first; the tests ensure this by holding it as a local of
// the test body.
class LocalDictationTest : public ::testing::Test {
public:
    // A fatal failure here skips the test body. Models go below one temporary directory and
    // recordings into another, so leftover recordings can be counted without seeing model files.
    // The catalogue gets a tiny descriptor for each variant, but nothing is installed yet.
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && temporary.isValid());
        store = std::make_shared<speech::ModelStore>(data.filePath(QStringLiteral("SpeechModels")));
        for (const SpeechModelVariant variant : allSpeechModelVariants)
            catalogue[variant] = tinyModel(variant);
    }

    // A finished download of the variant, as the store leaves it.
    void install(SpeechModelVariant variant)
    {
        // at() throws for a variant that is no longer in the catalogue, so install variants before
        // erasing or replacing their entries.
        const QDir folder(store->directory(catalogue.at(variant)));
        ASSERT_TRUE(QDir().mkpath(folder.path()));
        for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")})
            ASSERT_TRUE(QFile::copy(fixtures + QStringLiteral("/tiny-ctc/") + name, folder.filePath(name)));
        // The marker holds the revision, the same "r1" that the handmade descriptor further down
        // carries. Closing happens when the QFile leaves scope, so the content is on disk when the
        // function returns. A failed ASSERT leaves only this function; the calling test goes on.
        QFile marker(folder.filePath(QStringLiteral(".complete")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("r1") == 2);
    }

    // Recorder, audio opener and store are copied into the parts, so a test that replaces one of
    // these must do so before calling make(). Inventory, microphone access, catalogue and time are
    // reached through lambdas and can still be changed afterwards. Without an argument the fake
    // recognizer is the engine.
    std::unique_ptr<LocalDictation> make(std::shared_ptr<SpeechRecognizing> engine = nullptr)
    {
        LocalDictation::Parts parts;
        parts.defaults = &defaults;
        parts.store = store;
        parts.microphones = std::make_shared<MicrophoneInputs>(nullptr, [this] { return inventory; }, false);
        parts.recorder = recorder;
        parts.audio = audio;
        parts.engine = engine ? std::move(engine) : recognizer;
        parts.requestMicrophone = [this] { return ready(accessGranted); };
        parts.gate = &gate;
        // A variant erased from the map comes back as nullopt instead of throwing.
        parts.catalogue = [this](SpeechModelVariant variant) -> std::optional<speech::ModelDescriptor> {
            const auto found = catalogue.find(variant);
            return found == catalogue.end() ? std::nullopt : std::optional(found->second);
        };
        parts.schedule = clock.scheduler();
        parts.uptime = [this] { return now; };
        parts.temporaryFolder = temporary.path();
        auto dictation = std::make_unique<LocalDictation>(std::move(parts));
        // The handler is stored in the dictation itself, so the raw pointer cannot outlive its
        // object. It notes the phase at every change report, not only when the phase differs,
        // which is why repeated entries appear in phases.
        dictation->onChange = [this, d = dictation.get()] { phases.push_back(d->phase()); };
        settle(*dictation);
        return dictation;
    }

    // The model census the engine runs at creation and after each model operation.
    void settle(LocalDictation& dictation)
    {
        // The wait runs the event loop, so results posted to this thread can arrive. Call this
        // after changing model files by hand, because the dictation goes by its last census.
        QFuture<void> refreshed = dictation.refreshModels();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
    }

    // Moves time in quarter-second steps, rounded to the nearest step: 1.5 s gives int(6.5) = 6
    // steps. One big jump would not show at which tick the watch reacts.
    void advance(double seconds)
    {
        const int steps = int(seconds / 0.25 + 0.5);
        for (int i = 0; i < steps; ++i) {
            // The uptime moves before the scheduler fires, so a callback run by this step already
            // reads the new time.
            now += 0.25;
            clock.advance(std::chrono::milliseconds(250));
        }
    }

    // A start that fails never reaches this phase, so the wait then runs its full 20 seconds and
    // returns false.
    bool recording(LocalDictation& dictation)
    {
        return QTest::qWaitFor([&] { return dictation.phase() == LocalDictation::Phase::recording; }, 20000);
    }
    // Returns at once if the phase is already idle, so it proves the end of a run only when called
    // after the run has left idle.
    bool idle(LocalDictation& dictation)
    {
        return QTest::qWaitFor([&] { return dictation.phase() == LocalDictation::Phase::idle; }, 20000);
    }

    // Recordings left in the temporary folder.
    QStringList leftRecordings() const
    {
        return QDir(temporary.path()).entryList({LocalDictation::recordingPrefix + u'*'}, QDir::Files);
    }

    QTemporaryDir data;
    QTemporaryDir temporary;
    MemoryDefaults defaults;
    std::shared_ptr<speech::ModelStore> store;
    std::map<SpeechModelVariant, speech::ModelDescriptor> catalogue;
    // One available input by default. The lambda in make() reads this member when asked, so
    // emptying it stands for a machine without a microphone.
    MicrophoneInventory inventory{{testmic}, 1};
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    // The audio module, opened only where no recorder is given.
    MicrophoneSystem::Opener audio;
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    bool accessGranted = true;
    LocalInferenceGate gate;
    test::ManualScheduler clock;
    // Uptime in seconds. It does not start at zero, so elapsed() comes out right only as a
    // difference from the moment the recording began.
    double now = 1000;
    std::vector<LocalDictation::Phase> phases;
};

using Phase = LocalDictation::Phase;

// The undisturbed run, which fixes the order of phases and the state after each step. The
// completion returns true, meaning the text was taken, so nothing is kept for recovery.
TEST_F(LocalDictationTest, ADictationRecordsTranscribesAndHandsTheTextOverLeavingNothingBehind)
{
    install(SpeechModelVariant::standard);
    auto dictation = make();
    ASSERT_TRUE(dictation->modelReady());
    std::vector<QString> delivered;
    dictation->startRecording(false, [&](const QString& text) {
        delivered.push_back(text);
        return true;
    });
    EXPECT_EQ(dictation->phase(), Phase::startingRecording);
    EXPECT_TRUE(dictation->isDictating());
    // The gate is taken inside startRecording() itself, before the event loop has run and before
    // the recorder is going.
    EXPECT_EQ(gate.owner().has_value(), true);
    ASSERT_TRUE(recording(*dictation));
    EXPECT_EQ(dictation->recordingSource(), QStringLiteral("Test Mic"));
    EXPECT_EQ(recorder->device, testmic);
    // A dictation may last 120 seconds; a model test gets 20, as checked further down.
    EXPECT_EQ(recorder->maximumSeconds, 120);
    EXPECT_TRUE(QFileInfo(recorder->path).fileName().startsWith(LocalDictation::recordingPrefix));
    EXPECT_TRUE(recorder->path.endsWith(QStringLiteral(".wav")));

    advance(1.5);
    // Six ticks of 0.25 s have passed since the recording began.
    EXPECT_DOUBLE_EQ(dictation->elapsed(), 1.5);
    EXPECT_DOUBLE_EQ(dictation->inputLevel(), 0.5);
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));

    EXPECT_EQ(delivered, std::vector<QString>{QStringLiteral("ja ja ja")});
    EXPECT_EQ(recognizer->loadedFolder, store->directory(catalogue.at(SpeechModelVariant::standard)));
    // The model is unloaded again once the text is there, and the gate is free for other local
    // work.
    EXPECT_FALSE(recognizer->loaded);
    EXPECT_FALSE(gate.owner().has_value());
    EXPECT_EQ(dictation->error(), std::nullopt);
    EXPECT_EQ(dictation->recoveryReason(), std::nullopt);
    EXPECT_EQ(dictation->recoveredText(), std::nullopt);
    EXPECT_TRUE(leftRecordings().isEmpty()) << leftRecordings().join(u',').toStdString();
    // Seven recording entries: one for entering the phase and six from the ticks of advance(1.5).
    // A change to the tick length or an extra change report alters this list.
    const std::vector<Phase> expected{Phase::startingRecording, Phase::recording, Phase::recording, Phase::recording,
                                      Phase::recording,        Phase::recording, Phase::recording, Phase::recording,
                                      Phase::preparing,        Phase::transcribing, Phase::idle};
    EXPECT_EQ(phases, expected);
}

// A completion that returns false says the text could not be placed. The run then still ends in
// idle with its file deleted, but text, reason and message stay readable.
TEST_F(LocalDictationTest, ATranscriptThatCouldNotBeInsertedIsKeptForTheUser)
{
    install(SpeechModelVariant::standard);
    auto dictation = make();
    int calls = 0;
    dictation->startRecording(false, [&](const QString&) {
        ++calls;
        return false;
    });
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dictation->recoveredText(), QStringLiteral("ja ja ja"));
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::changedField);
    EXPECT_EQ(dictation->error(), l10n(u"Das ursprüngliche Feld wurde geändert. Du kannst dein Transkript hier kopieren."));
    EXPECT_TRUE(leftRecordings().isEmpty());

    // Without a completion the transcript is kept as well; the next accepted start forgets it.
    dictation->startRecording(false);
    // Checked before any waiting: the old transcript is dropped by the call itself, not later when
    // the new recording begins.
    EXPECT_EQ(dictation->recoveredText(), std::nullopt);
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->recoveredText(), QStringLiteral("ja ja ja"));
}

// Three grounds for refusal in turn: no model, the gate held by someone else, and a run already in
// progress. The first two set an error and stay idle; the third leaves error and recording
// untouched.
TEST_F(LocalDictationTest, RefusedStartsSayWhyAndNeverCallTheCompletion)
{
    auto dictation = make();
    bool called = false;
    const auto completion = [&](const QString&) { return called = true; };

    dictation->startRecording(false, completion);
    EXPECT_EQ(dictation->error(), l10n(u"Lade zuerst das Sprachmodell unter Einstellungen → Diktieren herunter."));
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::model);
    EXPECT_EQ(dictation->phase(), Phase::idle);

    install(SpeechModelVariant::standard);
    // The model was put on disk after make(), so a new census is needed before the start can get
    // past the model check.
    settle(*dictation);
    const QUuid other = QUuid::createUuid();
    // A foreign owner takes the gate, as another local inference would.
    ASSERT_TRUE(gate.acquire(other));
    dictation->startRecording(true, completion);
    EXPECT_EQ(dictation->error(), l10n(u"Eine lokale Verarbeitung läuft bereits. Bitte warte kurz oder brich sie ab."));
    // The advice of the earlier failure does not stay beside the new text.
    EXPECT_EQ(dictation->recoveryReason(), std::nullopt);
    EXPECT_TRUE(dictation->errorInModelTest());
    EXPECT_EQ(dictation->phase(), Phase::idle);
    // The refused start must not release a gate it does not own.
    EXPECT_EQ(gate.owner(), other);
    gate.release(other);

    // While one runs, a second start changes nothing.
    dictation->startRecording(false, completion);
    ASSERT_TRUE(recording(*dictation));
    // The path identifies the running recording; a second start that got through would give the
    // recorder a new one.
    const QString first = recorder->path;
    dictation->startRecording(true, completion);
    EXPECT_FALSE(dictation->errorInModelTest());
    EXPECT_EQ(recorder->path, first);
    dictation->cancel();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_FALSE(called);
    // Refused starts do not pass through startingRecording, so of the four calls only the accepted
    // one is counted.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), Phase::startingRecording), 1);
}

// Each case breaks one step of the start and expects its own message and reason. Common to all of
// them: the run returns to idle, the completion is not called, the gate is free and no recording
// file remains.
TEST_F(LocalDictationTest, AStartThatFailsNamesTheStepAndGivesEverythingBack)
{
    install(SpeechModelVariant::standard);
    const struct {
        const char* name;
        std::function<void(LocalDictationTest&)> arrange;
        QString error;
        DictationRecoveryReason reason;
    } cases[] = {
        {"access refused", [](LocalDictationTest& t) { t.accessGranted = false; },
         l10n(u"Erlaube den Mikrofonzugriff unter Systemeinstellungen → Datenschutz & Sicherheit → Mikrofon."),
         DictationRecoveryReason::permission},
        {"no input", [](LocalDictationTest& t) { t.inventory = {}; },
         l10n(u"Kein Systemmikrofon verfügbar. Wähle eine Eingabequelle aus."), DictationRecoveryReason::unavailable},
        {"recorder", [](LocalDictationTest& t) { t.recorder->startFailure = QStringLiteral("capture broke"); },
         QStringLiteral("capture broke"), DictationRecoveryReason::recording},
        {"audio module missing",
         [](LocalDictationTest& t) {
             // With no recorder given, the dictation has to open the audio module through the
             // opener. The opener reports failure by returning null and writing the reason into
             // its argument, and the user sees that reason wrapped by moduleFailureText().
             t.recorder = nullptr;
             t.audio = [](QString* failure) -> MicrophoneSystem* {
                 *failure = QStringLiteral("libkavelworklog-audio.so: cannot open shared object file");
                 return nullptr;
             };
         },
         moduleFailureText(QStringLiteral("libkavelworklog-audio.so: cannot open shared object file")),
         DictationRecoveryReason::missingPart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases of the loop, so each one first undoes what the
        // previous one arranged. Otherwise the refused access of the first case would cover up the
        // later failures.
        accessGranted = true;
        inventory = {{testmic}, 1};
        recorder = std::make_shared<FakeRecorder>();
        audio = nullptr;
        // Has to run before make(), which copies the recorder and the opener.
        c.arrange(*this);
        auto dictation = make();
        bool called = false;
        dictation->startRecording(false, [&](const QString&) { return called = true; });
        ASSERT_TRUE(idle(*dictation));
        EXPECT_EQ(dictation->error(), c.error);
        EXPECT_EQ(dictation->recoveryReason(), c.reason);
        EXPECT_FALSE(called);
        EXPECT_FALSE(gate.owner().has_value());
        EXPECT_TRUE(leftRecordings().isEmpty());
    }
}

// The watch looks at the recorder's snapshot on each tick. It ends the run with an error when no
// audio arrives or the recorder reports a failure, and finishes it normally when the time limit is
// reached.
TEST_F(LocalDictationTest, TheWatchEndsASilentOrBrokenRecordingAndFinishesOneAtItsLimit)
{
    install(SpeechModelVariant::standard);
    auto dictation = make();

    // A default snapshot stands for a recorder that runs but receives nothing.
    recorder->current = MicrophoneSnapshot{};
    dictation->startRecording(false, [](const QString&) { return true; });
    ASSERT_TRUE(recording(*dictation));
    // Eleven ticks reach 2.75 s and the recording still stands; the twelfth, at 3.0 s, ends it.
    // The silence limit therefore lies above 2.75 s and at most at 3 s.
    advance(2.75);
    EXPECT_EQ(dictation->phase(), Phase::recording);
    advance(0.25);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::noAudio);
    EXPECT_EQ(dictation->error(), l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut."));
    EXPECT_TRUE(leftRecordings().isEmpty());
    EXPECT_TRUE(recognizer->transcribed.empty());

    // The last field is the recorder's failure text. One tick is enough for it to end the run, and
    // the text becomes the error unchanged.
    recorder->current = MicrophoneSnapshot{0.5, 0.2, 8000, QStringLiteral("source gone")};
    dictation->startRecording(false, [](const QString&) { return true; });
    ASSERT_TRUE(recording(*dictation));
    advance(0.25);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->error(), QStringLiteral("source gone"));
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::recording);
    EXPECT_FALSE(gate.owner().has_value());

    // A test recording stops by itself at 20 s, a little late clock notwithstanding.
    recorder->current = MicrophoneSnapshot{1, 0.5, 16000, std::nullopt};
    dictation->startRecording(true);
    ASSERT_TRUE(recording(*dictation));
    EXPECT_EQ(recorder->maximumSeconds, 20);
    // Shifts the uptime without firing the scheduler, so ticks no longer fall on the limit. After
    // 79 more ticks 19.85 s have passed and the recording continues; the next tick sees 20.1 s,
    // finishes it, and elapsed() still shows exactly 20.
    now += 0.1;
    advance(19.75);
    EXPECT_EQ(dictation->phase(), Phase::recording);
    advance(0.25);
    EXPECT_DOUBLE_EQ(dictation->elapsed(), 20);
    ASSERT_TRUE(idle(*dictation));
    // Reaching the limit counts as a regular finish: the recording was transcribed and its result
    // stored for the selected variant.
    ASSERT_TRUE(dictation->trial().results.count(SpeechModelVariant::standard));
}

// Here the recording succeeds and a later step fails: no text, the model load, the check of the
// model files, or stopping the recorder. Whatever fails, the model must be unloaded, the gate free
// and the file gone.
TEST_F(LocalDictationTest, FailuresAfterTheRecordingAreProcessingOrNoSpeechAndDeleteTheFile)
{
    install(SpeechModelVariant::standard);
    install(SpeechModelVariant::compact);
    // A model file with the right size but other bytes fails its check.
    QFile damaged(QDir(store->directory(catalogue.at(SpeechModelVariant::compact))).filePath(QStringLiteral("tokens.txt")));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const QByteArray bytes = damaged.readAll();
    // readAll() left the position at the end; without going back the write would append and change
    // the size, and the damage would no longer be in the bytes alone.
    damaged.seek(0);
    damaged.write(QByteArray(bytes.size(), 'x'));
    damaged.close();
    catalogue.erase(SpeechModelVariant::revised);

    auto dictation = make();
    // One complete run that is expected to fail. Reason and error are read after it returns, since
    // they stay until the next accepted start.
    const auto run = [&](std::optional<SpeechModelVariant> variant) {
        if (variant)
            dictation->selectModel(*variant);
        settle(*dictation);
        bool called = false;
        dictation->startRecording(false, [&](const QString&) { return called = true; });
        EXPECT_TRUE(recording(*dictation));
        dictation->finish();
        EXPECT_TRUE(idle(*dictation));
        EXPECT_FALSE(called);
        EXPECT_TRUE(leftRecordings().isEmpty());
        EXPECT_FALSE(recognizer->loaded);
        EXPECT_FALSE(gate.owner().has_value());
    };

    // A transcript without text is reported as missing speech, not as a processing error, and the
    // completion is not called with it.
    recognizer->transcript = QString();
    run(std::nullopt);
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::noSpeech);
    EXPECT_EQ(dictation->error(), l10n(u"Keine Sprache erkannt. Versuche es erneut näher am Mikrofon."));

    recognizer->loadFailure = QStringLiteral("The speech model could not be loaded.");
    run(std::nullopt);
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::processing);
    EXPECT_EQ(dictation->error(), QStringLiteral("The speech model could not be loaded."));
    // Cleared so that the next error can come only from the damaged file.
    recognizer->loadFailure.reset();

    // The census still counts the damaged variant as ready, so the recording starts; the bytes are
    // found wrong only when the model is prepared, and the message names the file.
    run(SpeechModelVariant::compact);
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::processing);
    ASSERT_TRUE(dictation->error());
    EXPECT_TRUE(dictation->error()->contains(QStringLiteral("tokens.txt"))) << dictation->error()->toStdString();

    // This failure is not reset, so a run added after it would fail the same way.
    recorder->stopFailure = QStringLiteral("did not stop");
    run(SpeechModelVariant::standard);
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::recording);
    EXPECT_EQ(dictation->error(), QStringLiteral("did not stop"));
}

// Cancels once while recording, once while the recognizer is working and once when nothing runs. A
// cancelled run is not a failure: it leaves neither an error nor a recovered text.
TEST_F(LocalDictationTest, CancellingDeliversNothingWhereverItComes)
{
    install(SpeechModelVariant::standard);
    auto dictation = make();
    bool called = false;
    const auto completion = [&](const QString&) { return called = true; };

    dictation->startRecording(false, completion);
    ASSERT_TRUE(recording(*dictation));
    const QString file = recorder->path;
    dictation->cancel();
    EXPECT_EQ(dictation->phase(), Phase::cancelling);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_FALSE(QFile::exists(file));

    // The fake now holds a transcription open until release(), which makes it possible to cancel
    // at a known point in the middle.
    recognizer->hold = true;
    dictation->startRecording(false, completion);
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->held != nullptr; }, 20000));
    EXPECT_EQ(dictation->phase(), Phase::transcribing);
    dictation->cancel();
    EXPECT_EQ(dictation->phase(), Phase::cancelling);
    // The recognizer's answer comes after the cancellation and has to be dropped.
    recognizer->release();
    ASSERT_TRUE(idle(*dictation));

    EXPECT_FALSE(called);
    EXPECT_EQ(dictation->error(), std::nullopt);
    EXPECT_EQ(dictation->recoveredText(), std::nullopt);
    EXPECT_FALSE(gate.owner().has_value());
    EXPECT_TRUE(leftRecordings().isEmpty());

    dictation->cancel();
    EXPECT_EQ(dictation->phase(), Phase::idle);
}

// A model test keeps its recording, so several variants can be compared on the same audio. Results
// are collected per variant in trial(), and the file lives until the test is ended.
TEST_F(LocalDictationTest, TheModelTestComparesVariantsOnOneKeptRecording)
{
    install(SpeechModelVariant::standard);
    install(SpeechModelVariant::compact);
    auto dictation = make();
    dictation->startRecording(true);
    // A test recording does not count as dictating, although it passes through the same phases and
    // takes the same gate.
    EXPECT_FALSE(dictation->isDictating());
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));
    ASSERT_TRUE(dictation->trial().audioURL);
    const QString kept = *dictation->trial().audioURL;
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(dictation->trial().results.at(SpeechModelVariant::standard).text, QStringLiteral("ja ja ja"));

    dictation->selectModel(SpeechModelVariant::compact);
    settle(*dictation);
    // A different text shows that the second result comes from the new transcription and that the
    // first one was not overwritten.
    recognizer->transcript = QStringLiteral("ja");
    dictation->testSameRecording();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(recognizer->transcribed.back(), kept);
    EXPECT_EQ(dictation->trial().results.size(), 2u);
    EXPECT_EQ(dictation->trial().results.at(SpeechModelVariant::compact).text, QStringLiteral("ja"));
    EXPECT_FALSE(gate.owner().has_value());

    // A variant not downloaded: the failure is the test's, and nothing else moves.
    dictation->selectModel(SpeechModelVariant::revised);
    settle(*dictation);
    // Emptied so that the check below proves that the refused call reported no change at all.
    phases.clear();
    dictation->testSameRecording();
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::model);
    EXPECT_TRUE(dictation->errorInModelTest());
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(dictation->trial().results.size(), 2u);

    // Leaving the test while a transcription runs abandons it and empties the trial.
    dictation->selectModel(SpeechModelVariant::standard);
    settle(*dictation);
    recognizer->hold = true;
    dictation->testSameRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->held != nullptr; }, 20000));
    dictation->endModelTest();
    recognizer->release();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->trial(), SpeechModelTrial{});
    // Ending the test deletes the kept recording even though a transcription was using it when the
    // call came.
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_EQ(dictation->error(), std::nullopt);
}

// Shutting down and destroying the object must each clean up on their own, whether a recording or
// a transcription is under way.
TEST_F(LocalDictationTest, QuittingEndsTheRunningTestAndDeletesItsRecordings)
{
    install(SpeechModelVariant::standard);
    auto dictation = make();
    dictation->startRecording(true);
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));
    const QString kept = *dictation->trial().audioURL;

    // A second test recording under way when the program quits.
    dictation->startRecording(true);
    ASSERT_TRUE(recording(*dictation));
    const QString recordingNow = recorder->path;
    ASSERT_TRUE(QFile::exists(recordingNow));
    // The checks that follow run without the event loop in between, so files and gate must be
    // dealt with before shutDown() returns; at quitting there may be no later turn.
    dictation->shutDown();
    EXPECT_FALSE(QFile::exists(recordingNow));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(gate.owner().has_value());
    ASSERT_TRUE(idle(*dictation));
    // After shutDown() a start is refused: it neither leaves idle nor takes the gate.
    dictation->startRecording(false);
    EXPECT_EQ(dictation->phase(), Phase::idle);
    EXPECT_EQ(gate.owner(), std::nullopt);

    // The same for a test recording kept while a transcription holds its file.
    auto second = make();
    recognizer->hold = true;
    second->startRecording(false);
    ASSERT_TRUE(recording(*second));
    second->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recognizer->held != nullptr; }, 20000));
    // Destroys the dictation while its transcription is held. The release afterwards and the
    // processed events make a late answer arrive when its receiver no longer exists.
    second.reset();
    recognizer->release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(leftRecordings().isEmpty());
    EXPECT_FALSE(gate.owner().has_value());
}

// Covers the stored settings and the per-variant counts of model bytes, then deletion.
TEST_F(LocalDictationTest, SelectionPersistsAndTheModelsOnDiskAreCountedPerVariant)
{
    install(SpeechModelVariant::compact);
    // Names are matched exactly: "Compact" with a capital is unknown and gives the standard
    // variant. The program itself writes "compact", as checked below.
    defaults.setString(LocalDictation::modelKey, QStringLiteral("Compact"));
    defaults.setString(LocalDictation::enabledKey, QStringLiteral("yes"));
    auto dictation = make();
    EXPECT_EQ(dictation->selectedVariant(), SpeechModelVariant::standard);
    EXPECT_TRUE(dictation->enabled());
    EXPECT_FALSE(dictation->modelReady());
    EXPECT_EQ(dictation->readyVariants(), std::set{SpeechModelVariant::compact});
    const std::uint64_t compactBytes = dictation->storedBytes().at(SpeechModelVariant::compact);
    EXPECT_GT(compactBytes, 0u);
    EXPECT_EQ(dictation->totalModelBytes(), compactBytes);

    dictation->selectModel(SpeechModelVariant::compact);
    // Readiness follows the selection at once because the last census covered the other variants
    // too. The byte count of the selected model stays 0 until the next census.
    EXPECT_TRUE(dictation->modelReady());
    EXPECT_EQ(dictation->localBytes(), 0u);
    EXPECT_EQ(defaults.stringValue(LocalDictation::modelKey), QStringLiteral("compact"));
    settle(*dictation);
    EXPECT_EQ(dictation->localBytes(), compactBytes);

    dictation->setEnabled(false);
    EXPECT_EQ(defaults.boolValue(LocalDictation::enabledKey), false);

    dictation->deleteModel(std::nullopt);
    EXPECT_EQ(dictation->phase(), Phase::removing);
    // Removing cannot be cancelled; the phase stays until the deletion is done.
    dictation->cancel();
    EXPECT_EQ(dictation->phase(), Phase::removing);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_FALSE(dictation->modelReady());
    EXPECT_EQ(dictation->totalModelBytes(), 0u);
    EXPECT_FALSE(QFile::exists(store->directory(catalogue.at(SpeechModelVariant::compact))));
}

// The first download gets the model file but not the tokens, and the second completes it. The hub
// serves both files from a local address.
TEST_F(LocalDictationTest, ADownloadFillsTheModelOrSaysWhyNotAndKeepsWhatItVerified)
{
    test::TinyModelHub hub;
    ASSERT_TRUE(hub.isReady());
    // Replaced before make(), which hands the store on; the new one uses the same folder but
    // downloads from the test hub.
    store = std::make_shared<speech::ModelStore>(data.filePath(QStringLiteral("SpeechModels")), nullptr, hub.url());
    auto dictation = make();
    std::vector<double> progress;
    // Collects the progress values without immediate repeats, so the later order check sees real
    // steps only.
    QObject::connect(dictation.get(), &LocalDictation::changed, dictation.get(), [&] {
        if (dictation->phase() == Phase::downloading && (progress.empty() || progress.back() != dictation->progress()))
            progress.push_back(dictation->progress());
    });

    dictation->download();
    EXPECT_EQ(dictation->phase(), Phase::downloading);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::model);
    ASSERT_TRUE(dictation->error());
    // One verified file is not a model: readiness needs the complete set, while the byte count
    // already includes the part that is there.
    EXPECT_FALSE(dictation->modelReady());
    // The verified first file stays and counts.
    EXPECT_EQ(dictation->localBytes(), std::uint64_t(hub.model.size()));

    hub.tokensMissing = false;
    // Without this, the values of the failed attempt would stand before those of the second and
    // could break the order check.
    progress.clear();
    dictation->download();
    // The old error is gone as soon as the new attempt begins, not only when it succeeds.
    EXPECT_EQ(dictation->error(), std::nullopt);
    ASSERT_TRUE(idle(*dictation));
    EXPECT_EQ(dictation->error(), std::nullopt);
    EXPECT_TRUE(dictation->modelReady());
    EXPECT_DOUBLE_EQ(dictation->progress(), 1.0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << ::testing::PrintToString(progress);

    // Once ready there is nothing to download.
    dictation->download();
    EXPECT_EQ(dictation->phase(), Phase::idle);
}

TEST_F(LocalDictationTest, AModelTheRuntimeCannotReadFailsTheDictationAndNotTheProgram)
{
    // Files that pass every check of the store but are no model: the recognizer process fails on
    // them, and the engine reports it.
    speech::ModelDescriptor broken{SpeechModelVariant::standard, QStringLiteral("kavel/broken"), QStringLiteral("r1"),
                                   QStringLiteral("Broken"), QStringLiteral("MIT"), {}};
    // The folder is asked for while the file list is still empty, and the dictation asks again
    // with the list filled. The test relies on both giving the same path.
    const QDir folder(store->directory(broken));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const std::pair<QString, QByteArray> files[] = {{QStringLiteral("model.onnx"), QByteArray(4096, '\x07')},
                                                     {QStringLiteral("tokens.txt"), QByteArray("<blk> 0\nja 1\n")}};
    for (const auto& [name, bytes] : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Size and hash are taken from the bytes actually written, so the store's check passes and
        // the failure is left to the recognizer.
        broken.files.push_back(
            {name, bytes.size(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()), {}});
    }
    QFile marker(folder.filePath(QStringLiteral(".complete")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("r1") == 2);
    // Closed by hand because the object lives on to the end of the test; unflushed content would
    // leave the marker empty when make() takes its census.
    marker.close();
    catalogue[SpeechModelVariant::standard] = broken;

    // The real engine takes the place of the fake recognizer, while recorder and clock remain
    // fakes.
    auto dictation = make(std::make_shared<SpeechEngine>());
    ASSERT_TRUE(dictation->modelReady());
    bool called = false;
    dictation->startRecording(false, [&](const QString&) { return called = true; });
    ASSERT_TRUE(recording(*dictation));
    dictation->finish();
    ASSERT_TRUE(idle(*dictation));
    EXPECT_FALSE(called);
    EXPECT_EQ(dictation->recoveryReason(), DictationRecoveryReason::processing);
    EXPECT_TRUE(dictation->error().has_value());
    EXPECT_FALSE(gate.owner().has_value());
    EXPECT_TRUE(leftRecordings().isEmpty());
}

// The whole way, as a user meets it: the sound server's source hears the spoken sentence, the
// capture writes it, the recognizer process reads it with the tiny model.
TEST_F(LocalDictationTest, ASpokenSentenceBecomesTextThroughTheRealChain)
{
    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    ASSERT_TRUE(server.isReady());
    install(SpeechModelVariant::standard);
    // Built by hand instead of with make(): recorder, engine, clock and microphone request stay
    // unset, so the dictation uses its own.
    LocalDictation::Parts parts;
    parts.store = store;
    parts.gate = &gate;
    // at() is enough here because SetUp() entered every variant and this test removes none.
    parts.catalogue = [this](SpeechModelVariant variant) { return std::optional(catalogue.at(variant)); };
    parts.temporaryFolder = temporary.path();
    parts.microphones = std::make_shared<MicrophoneInputs>(nullptr, nullptr, false);
    parts.microphones->setSelectedUID(QStringLiteral("testmic"));
    LocalDictation dictation(std::move(parts));
    settle(dictation);
    ASSERT_TRUE(dictation.modelReady());

    std::optional<QString> delivered;
    dictation.startRecording(false, [&](const QString& text) {
        delivered = text;
        return true;
    });
    ASSERT_TRUE(recording(dictation)) << dictation.error().value_or(QString()).toStdString();
    QProcess speaker;
    // Started only once the recording runs, so the beginning of the sentence is not lost. The
    // arguments turn the file into raw 16 kHz mono samples of signed 16 bits, written into the
    // server's pipe.
    speaker.start(QStringLiteral("sox"),
                  {fixtures + QStringLiteral("/ja.wav"), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                   QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                   QStringLiteral("-e"), QStringLiteral("signed-integer"), server.fifo()});
    // A process that could not start is also NotRunning, so this wait alone does not prove that
    // sound was played; the delivered text does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker.state() == QProcess::NotRunning; }, 20000));
    // The sentence is 1.6 s long; give the server time to pass on its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dictation.elapsed() >= 2.0; }, 20000));
    dictation.finish();
    ASSERT_TRUE(idle(dictation));
    EXPECT_EQ(dictation.error(), std::nullopt);
    ASSERT_TRUE(delivered);
    // Only the beginning is compared, which leaves open how many words the recognizer makes of the
    // rest.
    EXPECT_TRUE(delivered->startsWith(QStringLiteral("ja"))) << delivered->toStdString();
    EXPECT_TRUE(leftRecordings().isEmpty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
