#include "dictation/microphone/MicrophoneInputs.h"

#include "PulseAudioServer.h"
#include "SoundServerRelay.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "speech/SpeechError.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Runs the event loop until `condition` holds or 20 s pass.
const MicrophoneSource headset{3, QStringLiteral("usb-headset"), QStringLiteral("Headset"), false};
const MicrophoneSource builtIn{1, QStringLiteral("alsa-internal"), QStringLiteral("Internal Mic"), true};
const MicrophoneSource dock{2, QStringLiteral("dock"), QStringLiteral("Dock"), false};
const MicrophoneSource camera{4, QStringLiteral("camera"), QStringLiteral("Camera"), false};

MicrophoneInventory sorted(std::vector<MicrophoneSource> sources, std::uint32_t defaultID)
{
    MicrophoneInventory::sortByName(sources);
    return {std::move(sources), defaultID};
}

template <typename T>
QString outcome(QFuture<T> future, T* value = nullptr)
{
    const bool finished = QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
    if (!finished)
        return QStringLiteral("pending");
    try {
        if (value)
            *value = future.result();
        else
            future.waitForFinished();
        return QStringLiteral("ok");
    } catch (const SpeechError& error) {
        return error.description();
    } catch (const SpeechCancelled&) {
        return QStringLiteral("cancelled");
    }
}

QStringList ids(const std::vector<MicrophoneSource>& sources)
{
    QStringList out;
    for (const MicrophoneSource& source : sources)
        out << source.id;
    return out;
}

TEST(MicrophoneInputs, TheChoiceIsKeptAndResolvedAgainstTheInventory)
{
    test::ScopedLanguage german(AppLanguage::de);
    MemoryDefaults defaults;
    MicrophoneInventory inventory = sorted({headset, builtIn, dock}, dock.deviceID);
    MicrophoneInputs inputs(&defaults, [&] { return inventory; }, false);
    EXPECT_EQ(inputs.selectedUID(), QString());
    EXPECT_FALSE(inputs.selectedUnavailable());
    EXPECT_EQ(inputs.automaticLabel(), l10n(u"Automatisch (System): %@", {QStringLiteral("Dock")}));
    MicrophoneSource resolved;
    ASSERT_EQ(outcome(inputs.resolveForRecording(), &resolved), QStringLiteral("ok"));
    EXPECT_EQ(resolved, dock);

    inputs.setSelectedUID(QStringLiteral("usb-headset"));
    EXPECT_EQ(defaults.stringValue(MicrophoneInputs::defaultsKey), QStringLiteral("usb-headset"));
    ASSERT_EQ(outcome(inputs.resolveForRecording(), &resolved), QStringLiteral("ok"));
    EXPECT_EQ(resolved, headset);

    // The headset goes away: it stays chosen, and recording with it fails.
    inventory = sorted({builtIn, dock}, dock.deviceID);
    EXPECT_EQ(outcome(inputs.resolveForRecording()),
              l10n(u"Das gewählte Mikrofon ist nicht verfügbar. Verbinde es erneut oder wähle eine andere Quelle."));
    EXPECT_TRUE(inputs.selectedUnavailable());
    EXPECT_EQ(MicrophoneInputs(&defaults, [&] { return inventory; }, false).selectedUID(), QStringLiteral("usb-headset"));

    // Automatic without a default input that records.
    inputs.setSelectedUID(QString());
    EXPECT_EQ(defaults.stringValue(MicrophoneInputs::defaultsKey), QString());
    inventory = sorted({builtIn, dock}, 9);
    inputs.refresh();
    EXPECT_EQ(inputs.automaticLabel(), l10n(u"Automatisch (System)"));
    EXPECT_EQ(outcome(inputs.resolveForRecording()), l10n(u"Kein Systemmikrofon verfügbar. Wähle eine Eingabequelle aus."));
}

TEST(MicrophoneInputs, AlternativesPutTheBuiltInThenTheDefaultFirst)
{
    MicrophoneInputs inputs(nullptr, [] { return sorted({headset, builtIn, dock, camera}, dock.deviceID); }, false);
    inputs.setSelectedUID(QStringLiteral("usb-headset"));
    EXPECT_EQ(ids(inputs.alternatives()), (QStringList{QStringLiteral("alsa-internal"), QStringLiteral("dock"), QStringLiteral("camera")}));
    // Automatic: the default input is the current one and is left out.
    inputs.setSelectedUID(QString());
    EXPECT_EQ(ids(inputs.alternatives()), (QStringList{QStringLiteral("alsa-internal"), QStringLiteral("camera"), QStringLiteral("usb-headset")}));
}

TEST(MicrophoneInputs, FollowsTheSoundServersSources)
{
    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    ASSERT_TRUE(server.isReady());
    MicrophoneInputs inputs(nullptr, nullptr, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids(inputs.inventory().sources) == QStringList{QStringLiteral("testmic")}; }, 20000));
    MicrophoneSource resolved;
    ASSERT_EQ(outcome(inputs.resolveForRecording(), &resolved), QStringLiteral("ok"));
    EXPECT_EQ(resolved.id, QStringLiteral("testmic"));

    const std::optional<QString> module = server.pactl(
        {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=internal"),
         QStringLiteral("file=") + server.path(QStringLiteral("internal")), QStringLiteral("rate=44100"), QStringLiteral("channels=2"),
         QStringLiteral("source_properties='device.description=\"Built-in\" device.form_factor=internal'")});
    ASSERT_TRUE(module);
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("internal")}));
    // No one asks: the server's notice brings the new source and the new default.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return ids(inputs.inventory().sources) == QStringList{QStringLiteral("internal"), QStringLiteral("testmic")}
            && inputs.inventory().defaultDeviceID == inputs.inventory().sources[0].deviceID;
    }, 20000));
    EXPECT_TRUE(inputs.inventory().sources[0].isBuiltIn);
    ASSERT_EQ(outcome(inputs.resolveForRecording(), &resolved), QStringLiteral("ok"));
    EXPECT_EQ(resolved.id, QStringLiteral("internal"));

    inputs.setSelectedUID(QStringLiteral("internal"));
    ASSERT_TRUE(server.pactl({QStringLiteral("unload-module"), *module}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return inputs.selectedUnavailable(); }, 20000));

    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("testmic")}));
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(outcome(inputs.resolveForRecording(cancelled)), QStringLiteral("cancelled"));
}

// Following the server waits for nothing: made while the server accepts and never answers, the
// inputs are there at once, and they come to the server's sources once it answers, also after it
// restarted with other sources.
TEST(MicrophoneInputs, FollowingTheSoundServerWaitsForNoAnswerAndOutlivesARestart)
{
    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    ASSERT_TRUE(server.isReady());
    test::SoundServerRelay relay(server.socket(), server.path(QStringLiteral("watch-relay")));
    ASSERT_TRUE(relay.isListening());
    test::ScopedSoundServerAddress address(relay);

    relay.hold();
    QElapsedTimer clock;
    clock.start();
    MicrophoneInputs inputs(nullptr, nullptr, true);
    // A hang, not a speed: the server never answers, so any wait for it would last its time-out.
    EXPECT_LT(clock.elapsed(), 2000);
    // The watch and the first read both wait on the server, on threads of their own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.connections() >= 2; }, 20000));
    EXPECT_TRUE(inputs.inventory().sources.empty());

    relay.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ids(inputs.inventory().sources) == QStringList{QStringLiteral("testmic")}; }, 20000));

    // The server goes away and comes back with another source, which nobody announces.
    relay.hold();
    relay.drop();
    const std::optional<QString> module = server.pactl(
        {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=restarted"),
         QStringLiteral("file=") + server.path(QStringLiteral("restarted")), QStringLiteral("rate=16000"),
         QStringLiteral("channels=1"), QStringLiteral("source_properties=device.description=restarted")});
    ASSERT_TRUE(module);
    relay.release();
    const bool followed = QTest::qWaitFor([&] {
        return ids(inputs.inventory().sources) == QStringList{QStringLiteral("restarted"), QStringLiteral("testmic")};
    }, 20000);
    EXPECT_TRUE(server.pactl({QStringLiteral("unload-module"), *module}));
    EXPECT_TRUE(followed);
}

// Reads of a sound server that stops answering give up after four seconds, and background reads
// asked for while one is under way are that one read.
TEST(MicrophoneInputs, ReadsOfTheSoundServerComeTogetherAndGiveUpWhenItHangs)
{
    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    ASSERT_TRUE(server.isReady());
    test::SoundServerRelay relay(server.socket(), server.path(QStringLiteral("inputs-relay")));
    ASSERT_TRUE(relay.isListening());
    test::ScopedSoundServerAddress address(relay);

    // The read of the creation and two more requests in a row are one read; a request after it
    // has ended is another. The queue is serial, so reads asked for before the last have connected
    // by the time it is done.
    MicrophoneInputs inputs(nullptr, nullptr, false);
    EXPECT_TRUE(inputs.isRefreshPending());
    inputs.refresh();
    inputs.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inputs.isRefreshPending(); }, 20000));
    EXPECT_EQ(ids(inputs.inventory().sources), QStringList{QStringLiteral("testmic")});
    inputs.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inputs.isRefreshPending(); }, 20000));
    EXPECT_EQ(relay.connections(), 2);

    // The server hangs: a background read gives up without a word and keeps what was known; a
    // recording's resolution, waiting behind that read, gives up with the reason.
    relay.hold();
    QElapsedTimer clock;
    clock.start();
    inputs.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inputs.isRefreshPending(); }, 20000));
    EXPECT_GE(clock.elapsed(), 3900);
    EXPECT_EQ(ids(inputs.inventory().sources), QStringList{QStringLiteral("testmic")});
    clock.restart();
    EXPECT_EQ(outcome(inputs.resolveForRecording()),
              l10n(u"Die Mikrofonprüfung dauert zu lange. Verbinde die Quelle erneut oder wähle ein anderes Mikrofon."));
    EXPECT_GE(clock.elapsed(), 3900);

    // Once the server answers again, so do the reads.
    relay.release();
    MicrophoneSource resolved;
    ASSERT_EQ(outcome(inputs.resolveForRecording(), &resolved), QStringLiteral("ok"));
    EXPECT_EQ(resolved.id, QStringLiteral("testmic"));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
