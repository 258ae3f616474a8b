#pragma once

// The dictation router over a real model store in a temporary folder, with the microphone and the
// recognizer faked, the three variants offered as the tiny model, and a hand-driven clock.
#include "DictationFakes.h"
#include "ai/gate/LocalInferenceGate.h"
#include "dictation/DictationController.h"
#include "foundation/l10n/Defaults.h"
#include "speech/ModelStore.h"
#include "support/ManualScheduler.h"
#include "support/Pictures.h"
#include "support/WidgetLookup.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

namespace kavel::test {

// Over another fixture as its base, whose views go before the router does.
template <typename Base = ::testing::Test>
class DictationSettingsFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(data.isValid() && temporary.isValid());
    }
    void TearDown() override
    {
        Base::TearDown();
        controller.reset();
    }

    QString storeRoot() const { return data.filePath(QStringLiteral("SpeechModels")); }

    // A finished download of the variant, as the store leaves it.
    void install(SpeechModelVariant variant)
    {
        const speech::ModelStore models(storeRoot());
        const QDir place(models.directory(tinyModel(variant)));
        ASSERT_TRUE(QDir().mkpath(place.path()));
        for (const QString& name : {QStringLiteral("model.onnx"), QStringLiteral("tokens.txt")})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KAVEL_SPEECH_FIXTURES "/tiny-ctc/") + name, place.filePath(name)));
        QFile marker(place.filePath(QStringLiteral(".complete")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly) && marker.write("r1") == 2);
    }

    // The router, its files read; `hub` is where downloads come from.
    void make(const QUrl& hub = QUrl(QStringLiteral("http://127.0.0.1:9/")))
    {
        LocalDictation::Parts parts;
        parts.defaults = &defaults;
        parts.store = std::make_shared<speech::ModelStore>(storeRoot(), nullptr, hub);
        if (audio) {
            parts.audio = audio;
        } else {
            parts.microphones = std::make_shared<MicrophoneInputs>(nullptr, [this] { return inventory; }, false);
            parts.recorder = recorder;
        }
        parts.engine = recognizer;
        parts.requestMicrophone = [] { return ready(true); };
        parts.gate = &gate;
        parts.catalogue = [offered = offered](SpeechModelVariant variant) -> std::optional<speech::ModelDescriptor> {
            if (!offered.count(variant))
                return std::nullopt;
            return tinyModel(variant);
        };
        parts.catalogueRefusal = catalogueRefusal;
        parts.schedule = clock.scheduler();
        parts.uptime = [this] { return now; };
        parts.temporaryFolder = temporary.path();
        DictationController::Environment environment;
        environment.defaults = &defaults;
        environment.beep = [] {};
        environment.presentSetup = [](QWidget*) {};
        environment.presentFailure = [](QWidget*, const DictationFailure&) {};
        controller = std::make_unique<DictationController>(std::move(parts), std::move(environment));
        QFuture<void> refreshed = speech().refreshModels();
        ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.isFinished(); }, 20000));
    }

    LocalDictation& speech() const { return controller->localSpeech(); }

    bool phaseIs(LocalDictation::Phase phase)
    {
        return QTest::qWaitFor([&] { return speech().phase() == phase; }, 20000);
    }
    // The recording watch's clock, in its quarter-second steps.
    void advance(double seconds)
    {
        for (int i = 0; i < int(seconds / 0.25 + 0.5); ++i) {
            now += 0.25;
            clock.advance(std::chrono::milliseconds(250));
        }
    }
    QStringList leftRecordings() const
    {
        return QDir(temporary.path()).entryList({LocalDictation::recordingPrefix + u'*'}, QDir::Files);
    }

    static void click(const QWidget& root, const QString& name)
    {
        QCoreApplication::processEvents();
        auto* widget = root.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        ASSERT_TRUE(widget->isVisibleTo(&root)) << name.toStdString();
        ASSERT_TRUE(widget->isEnabled()) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static QString text(const QWidget& root, const QString& name)
    {
        QCoreApplication::processEvents();
        if (auto* label = root.findChild<QLabel*>(name))
            return label->text();
        if (auto* button = root.findChild<QAbstractButton*>(name))
            return button->text();
        return QStringLiteral("<no %1>").arg(name);
    }
    // Shown, with room for its whole text where it is a button.
    static bool shown(const QWidget& root, const QString& name) { return shownIn(root, name); }

    // The widget at `width` in one look, laid out at its full height, into pictures/.
    static void picture(QWidget& widget, const QString& name, int width = 620)
    {
        for (const AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
            widget.setPalette(Palette::qtPalette(look));
            widget.setAutoFillBackground(true);
            widget.resize(width, widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height());
            QCoreApplication::processEvents();
            widget.resize(width, widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height());
            QCoreApplication::processEvents();
            savePicture(widget, name + u'-' + toText(look));
        }
        widget.setPalette(Palette::qtPalette(AppearanceLook::light));
    }

    QTemporaryDir data;
    QTemporaryDir temporary;
    MemoryDefaults defaults;
    std::shared_ptr<FakeRecorder> recorder = std::make_shared<FakeRecorder>();
    std::shared_ptr<FakeRecognizer> recognizer = std::make_shared<FakeRecognizer>();
    LocalInferenceGate gate;
    ManualScheduler clock;
    double now = 1000;
    MicrophoneInventory inventory{{testmic}, 1};
    // Given: the engine's inputs and recorder come from the audio module this opens.
    MicrophoneSystem::Opener audio;
    // The variants the catalogue offers.
    std::set<SpeechModelVariant> offered{allSpeechModelVariants.begin(), allSpeechModelVariants.end()};
    // Why the catalogue was refused, when it was.
    std::optional<QString> catalogueRefusal;
    std::unique_ptr<DictationController> controller;
};

} // namespace kavel::test
