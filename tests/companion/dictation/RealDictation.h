/*
 * Builds a complete dictation stack in temporary folders and lets a test drive it without a real
 * microphone or clock. install() fills the model store, hands the engine its parts, puts the
 * router around them and the companion on top, then waits until the model's state is known. It
 * must run once before speech(), phaseIs() or advance() is used, since the router does not exist
 * earlier. Tests steer through the recorder, the recognizer and the time, and read what the router
 * presented from the counters and lists.
 */
#pragma once

#include "ai/gate/LocalInferenceGate.h"
#include "companion/dictation/ControllerCompanionDictation.h"
#include "dictation/DictationController.h"
#include "dictation/DictationFakes.h"
#include "dictation/microphone/MicrophoneInputs.h"
#include "foundation/l10n/Defaults.h"
#include "speech/ModelStore.h"
#include "support/ManualScheduler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kavel::test {

// The process's dictation router with its on-device engine over the tiny speech model, and the
// companion's view of it. Only the microphone, its inventory and the recognizer stand in; the
// recording's watch runs when the test advances its time.
struct RealDictation {
    // `installModel` false: the chosen model is missing, as before the user set it up.
    void install(bool installModel = true)
    {
        ASSERT_TRUE(data.isValid() && temporary.isValid());
        models = std::make_shared<speech::ModelStore>(data.filePath(QStringLiteral("SpeechModels")));
        const speech::ModelDescriptor model = tinyModel(SpeechModelVariant::standard);
        if (installModel) {
            const QDir folder(models->directory(model));
            ASSERT_TRUE(QDir().mkpath(folder.path()));
            // QFile::copy neither creates folders nor overwrites a file, so the folder is made
            // first and must not hold these files yet.
            for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")})
                ASSERT_TRUE(QFile::copy(QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc/") + name, folder.filePath(name)));
            QFile marker(folder.filePath(QStringLiteral(".complete")));
            // Written after the model's files. The file closes at the end of this block, so its
            // bytes are out before refreshModels() looks at the folder.
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("r1") == 2);
        }

        LocalDictation::Parts parts;
        // The parts hold addresses of members and lambdas over this, so the object must stay in
        // place after install().
        parts.defaults = &defaults;
        parts.store = models;
        parts.microphones = std::make_shared<MicrophoneInputs>(nullptr, [this] { return inventory; }, false);
        parts.recorder = recorder;
        parts.engine = recognizer;
        parts.requestMicrophone = [] { return ready(true); };
        parts.gate = &gate;
        // Captures the descriptor by value, because the local one ends with install() while the
        // engine keeps asking.
        parts.catalogue = [model](SpeechModelVariant variant) -> std::optional<speech::ModelDescriptor> {
            if (variant != SpeechModelVariant::standard)
                return std::nullopt;
            return model;
        };
        parts.schedule = ticks.scheduler();
        parts.uptime = [this] { return uptime; };
        parts.temporaryFolder = temporary.path();
        DictationController::Environment environment;
        environment.defaults = &defaults;
        environment.beep = [this] { ++beeps; };
        environment.presentSetup = [this](QWidget* window) { setupShownOn = window; };
        environment.presentFailure = [this](QWidget*, const DictationFailure& failure) { failures.push_back(failure.message); };
        router = std::make_unique<DictationController>(std::move(parts), std::move(environment));
        // Refers to the router, so it is made second and, being declared after it, destroyed
        // first.
        companion = std::make_unique<ControllerCompanionDictation>(*router);
        QFuture<void> refreshed = router->localSpeech().refreshModels();
        // The refresh finishes later; until then modelReady() need not reflect the folder.
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
        ASSERT_EQ(router->localSpeech().modelReady(), installModel);
    }

    LocalDictation& speech() const { return router->localSpeech(); }
    bool phaseIs(LocalDictation::Phase phase) const
    {
        return QTest::qWaitFor([&] { return speech().phase() == phase; }, 20000);
    }
    // The recording's watch reads the microphone four times a second.
    void advance(double seconds)
    {
        // Rounds to the nearest quarter second: 1.0 gives int(4.5), four ticks, while 0.1 gives
        // int(0.9), none.
        for (int i = 0; i < int(seconds / 0.25 + 0.5); ++i) {
            // The uptime moves before the scheduler, so a tick already reads the new time.
            uptime += 0.25;
            ticks.advance(std::chrono::milliseconds(250));
        }
    }

    // Declared first and so removed last, after the router and companion that work with these
    // folders.
    QTemporaryDir data;
    QTemporaryDir temporary;
    MemoryDefaults defaults;
    std::shared_ptr<speech::ModelStore> models;
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    LocalInferenceGate gate;
    ManualScheduler ticks;
    double uptime = 1000;
    MicrophoneInventory inventory{{testmic}, 1};
    int beeps = 0;
    QWidget* setupShownOn = nullptr;
    std::vector<QString> failures;
    std::unique_ptr<DictationController> router;
    std::unique_ptr<ControllerCompanionDictation> companion;
};

} // namespace kavel::test
