/*
 * Records from a PulseAudio test server through MicrophoneCapture and checks the futures, the
 * snapshots and the files left behind. A test starts a recording, waits until a snapshot shows
 * progress and then stops, cancels or replaces it, with outcome() turning futures into strings to
 * compare. Sound comes from sox, started by speak(); without that call the source stays silent.
 * Two tests put a relay between the session and the server, so that the server seems to hang. The
 * server is shared, so a module loaded by one test has to be unloaded before the next.
 */
#include "dictation/capture/MicrophoneCapture.h"

#include "PulseAudioServer.h"
#include "SoundServerRelay.h"
#include "dictation/microphone/MicrophoneInventory.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechEngine.h"
#include "speech/SpeechError.h"
#include "speech/WaveFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>

#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QString fixtures = QStringLiteral(KAVEL_SPEECH_FIXTURES);

// Waits by running the event loop, so results that need this thread can still arrive, and gives up
// after 20 s with "pending". Once the future has finished, waitForFinished() no longer blocks and
// only rethrows a stored exception, which is how a SpeechError becomes its text here.
QString outcome(QFuture<void> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000))
        return QStringLiteral("pending");
    try {
        future.waitForFinished();
        return QStringLiteral("ok");
    } catch (const SpeechError& error) {
        return error.description();
    } catch (const SpeechCancelled&) {
        return QStringLiteral("cancelled");
    }
}

// The number is 0 for every source made here and the id doubles as the name, so only the id can
// tell "testmic" from "usb".
MicrophoneSource sourceNamed(const QString& id)
{
    return MicrophoneSource{0, id, id, false};
}

// GoogleTest builds a new fixture for each test, so the speaker process is fresh every time, while
// the reference leads to the one shared server.
class MicrophoneCaptureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isReady()); }

    // Plays the spoken sentence into the test source, as a microphone would hear it.
    void speak(const QString& fifo)
    {
        // Raw samples carry no header, so a reader cannot learn the format from the stream and sox
        // is told rate, channels and sample type outright. start() does not wait for the process
        // to end: the sentence plays while the test goes on.
        speaker.start(QStringLiteral("sox"), {fixtures + QStringLiteral("/ja.wav"), QStringLiteral("-t"), QStringLiteral("raw"),
                                              QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                                              QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                                              QStringLiteral("signed-integer"), fifo});
    }

    void TearDown() override
    {
        // A test that ends early can leave sox writing to the shared server's pipe, and the rest
        // of the sentence would run into the next test's recording. The wait after the kill makes
        // sure it is gone.
        if (speaker.state() != QProcess::NotRunning) {
            speaker.kill();
            speaker.waitForFinished();
        }
    }

    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    QProcess speaker;
};

TEST_F(MicrophoneCaptureTest, RecordsWhatTheSourceHearsIntoAFileTheEngineUnderstands)
{
    MicrophoneCapture capture;
    const QString file = server.path(QStringLiteral("take.wav"));
    ASSERT_EQ(outcome(capture.start(file, sourceNamed(QStringLiteral("testmic")), 120)), QStringLiteral("ok"));
    // Speaking begins after the start has succeeded, so the first syllable is not lost. At 16 kHz
    // the sentence makes 25600 frames; the wait is content with 25000, about 1.56 s.
    speak(server.fifo());
    // The sentence lasts 1.6 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.snapshot().frames >= 25000; }, 20000)) << capture.snapshot().frames;
    // Has to be read before the stop, which resets the snapshot. On the scale of
    // MicrophoneFileSink::level, 0.3 corresponds to -42 dBFS.
    EXPECT_GT(capture.snapshot().level, 0.3);
    ASSERT_EQ(outcome(capture.stop()), QStringLiteral("ok"));
    EXPECT_EQ(capture.snapshot(), MicrophoneSnapshot{});
    EXPECT_EQ(WaveFile::open(file).sampleRate(), 16000);

    SpeechEngine engine;
    // A failed load is rethrown by waitForFinished(), so the test ends here with the cause and not
    // further down with a wrong text.
    ASSERT_NO_THROW(engine.load(fixtures + QStringLiteral("/tiny-ctc"), SpeechModelVariant::standard).waitForFinished());
    QFuture<QString> text = engine.transcribe(file, {});
    ASSERT_NO_THROW(text.waitForFinished());
    EXPECT_EQ(text.result(), QStringLiteral("ja ja ja"));
}

TEST_F(MicrophoneCaptureTest, ASilentSourceOrAnUnknownOneGivesNoRecording)
{
    MicrophoneCapture capture;
    const QString file = server.path(QStringLiteral("silent.wav"));
    // Nothing has been started yet: the stop still finishes, with the same error as a recording
    // that received no data.
    EXPECT_EQ(outcome(capture.stop()),
              l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut."));
    // speak() is left out on purpose: the source exists and opens, but delivers nothing.
    ASSERT_EQ(outcome(capture.start(file, sourceNamed(QStringLiteral("testmic")), 120)), QStringLiteral("ok"));
    EXPECT_EQ(outcome(capture.stop()),
              l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut."));

    EXPECT_EQ(outcome(capture.start(file, sourceNamed(QStringLiteral("no-such-source")), 120)),
              l10n(u"Das gewählte Mikrofon ist nicht verfügbar. Verbinde es erneut oder wähle eine andere Quelle."));
    EXPECT_EQ(capture.snapshot(), MicrophoneSnapshot{});
}

TEST_F(MicrophoneCaptureTest, ASourcePulledWhileRecordingFailsTheRecording)
{
    // pactl prints the index of the module it loaded, and unload-module needs that index later.
    const std::optional<QString> module = server.pactl(
        {QStringLiteral("load-module"), QStringLiteral("module-pipe-source"), QStringLiteral("source_name=usb"),
         QStringLiteral("file=") + server.path(QStringLiteral("usb.fifo")), QStringLiteral("rate=44100"), QStringLiteral("channels=2")});
    ASSERT_TRUE(module);
    // Qt's audio learns of the new source from the server a moment later.
    ASSERT_TRUE(QTest::qWaitFor([] {
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        return std::any_of(inputs.begin(), inputs.end(), [](const QAudioDevice& d) { return d.id() == "usb"; });
    }, 20000));
    MicrophoneCapture capture;
    const QString file = server.path(QStringLiteral("pulled.wav"));
    ASSERT_EQ(outcome(capture.start(file, sourceNamed(QStringLiteral("usb")), 120)), QStringLiteral("ok"));
    ASSERT_TRUE(server.pactl({QStringLiteral("unload-module"), *module}));
    const QString disconnected =
        l10n(u"Das Mikrofon wurde während der Aufnahme geändert oder getrennt. Bitte starte die Aufnahme erneut.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.snapshot().failure == disconnected; }, 20000));
    // Nothing was ever written to usb.fifo, so this recording has no audio either. The stop must
    // still name the disconnection seen in the snapshot, not the missing data.
    EXPECT_EQ(outcome(capture.stop()), disconnected);
}

TEST_F(MicrophoneCaptureTest, AStartReplacesTheRecordingUnderWayAndDeletesItsFile)
{
    MicrophoneCapture capture;
    const QString first = server.path(QStringLiteral("first.wav"));
    ASSERT_EQ(outcome(capture.start(first, sourceNamed(QStringLiteral("testmic")), 120)), QStringLiteral("ok"));
    speak(server.fifo());
    // Both conditions matter: without a file on disk and frames counted, the second start would
    // have no real recording to replace, and the deletion check could pass for a file that never
    // existed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(first) && capture.snapshot().frames > 0; }, 20000));
    const QString second = server.path(QStringLiteral("second.wav"));
    ASSERT_EQ(outcome(capture.start(second, sourceNamed(QStringLiteral("testmic")), 120)), QStringLiteral("ok"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(first); }, 20000));
    capture.cancel();
    // The second cancel finds nothing under way and must do no harm.
    capture.cancel();
    EXPECT_EQ(capture.snapshot(), MicrophoneSnapshot{});
}

// A sound server that stops answering the session: start and stop give up after five seconds
// with their own texts, the caller is free at once, and once the server lets go nothing of the
// recording is left, neither a capture stream nor a file.
TEST_F(MicrophoneCaptureTest, AStartOrStopThatHangsGivesUpAndLeavesNoRecording)
{
    test::SoundServerRelay relay(server.socket(), server.path(QStringLiteral("capture-relay")));
    ASSERT_TRUE(relay.isListening());
    // Qt's audio keeps the connection it has; the session's own connections go to the relay.
    ASSERT_FALSE(QMediaDevices::audioInputs().isEmpty());
    // Compares an optional with an empty string: a pactl that fails gives an empty optional, which
    // is not equal, so only a successful listing without entries counts as no stream.
    const auto noCaptureStream = [&] { return server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")}) == QString(); };
    MicrophoneCapture capture;

    // The start: the session's watch of its source finds the server silent.
    relay.hold();
    const QString notStarted = server.path(QStringLiteral("hung-start.wav"));
    {
        // New connections go to the relay only while this object lives. The end of the block
        // restores the direct way, which the next recording needs in order to start normally.
        test::ScopedSoundServerAddress address(relay);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(outcome(capture.start(notStarted, sourceNamed(QStringLiteral("testmic")), 120)),
                  l10n(u"Das Mikrofon reagiert beim Start nicht rechtzeitig. Wähle ein anderes Mikrofon und versuche es erneut."));
        // The lower bound proves that the start really waited out its five seconds, with 100 ms of
        // slack for timers; the upper one leaves room for a slow machine but not for a second
        // time-out.
        EXPECT_GE(clock.elapsed(), 4900);
        EXPECT_LT(clock.elapsed(), 8000);
    }
    EXPECT_EQ(capture.snapshot(), MicrophoneSnapshot{});
    relay.release();
    // The server answers again, yet the start given up earlier must not have turned into a
    // recording: the stop finds none.
    EXPECT_EQ(outcome(capture.stop()),
              l10n(u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut."));

    // The stop: a look whether the source is still there hangs on the server, during the
    // recording, and the close waits behind it.
    const QString notStopped = server.path(QStringLiteral("hung-stop.wav"));
    ASSERT_EQ(outcome(capture.start(notStopped, sourceNamed(QStringLiteral("testmic")), 120)), QStringLiteral("ok"));
    speak(server.fifo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.snapshot().frames > 0; }, 20000));
    relay.hold();
    std::optional<QString> module;
    {
        test::ScopedSoundServerAddress address(relay);
        // Counted before the module is loaded, so a higher number means the session's look has
        // reached the held relay. Stopping earlier could let the close overtake it, and nothing
        // would hang.
        const int before = relay.connections();
        // Another source appears: the session looks for its own.
        module = server.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=elsewhere")});
        ASSERT_TRUE(module);
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay.connections() > before; }, 20000));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(outcome(capture.stop()),
                  l10n(u"Das Mikrofon reagiert beim Beenden nicht rechtzeitig. Die Aufnahme wurde nicht verarbeitet. Versuche ein anderes Mikrofon."));
        EXPECT_GE(clock.elapsed(), 4900);
        EXPECT_LT(clock.elapsed(), 8000);
        // The stop has given up, but the close is still waiting, so the file is still there. It
        // goes only after the release below.
        EXPECT_TRUE(QFileInfo::exists(notStopped));
    }
    EXPECT_EQ(capture.snapshot(), MicrophoneSnapshot{});
    relay.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(notStopped); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(noCaptureStream, 20000));
    // Checked last, when the abandoned start has had the whole second half of the test to leave a
    // late file.
    EXPECT_FALSE(QFileInfo::exists(notStarted));
    EXPECT_TRUE(server.pactl({QStringLiteral("unload-module"), *module}));
}

// A capture closed while the sound server has not yet answered its start: the start still ends,
// given up, once the server's silence is decided, and nothing of it is left.
TEST_F(MicrophoneCaptureTest, AStartOutlivingItsCaptureStillEnds)
{
    test::SoundServerRelay relay(server.socket(), server.path(QStringLiteral("gone-relay")));
    ASSERT_TRUE(relay.isListening());
    ASSERT_FALSE(QMediaDevices::audioInputs().isEmpty());
    relay.hold();
    const QString file = server.path(QStringLiteral("gone.wav"));
    QFuture<void> started;
    {
        test::ScopedSoundServerAddress address(relay);
        auto capture = std::make_unique<MicrophoneCapture>();
        started = capture->start(file, sourceNamed(QStringLiteral("testmic")), 120);
        // The event loop has not run since the start, so the capture is destroyed while its start
        // is open. The future lives outside the block and can still be watched.
        capture.reset();
        ASSERT_FALSE(started.isFinished());
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.isFinished(); }, 20000));
    }
    // Qt marks a future as cancelled also when it ends with an exception, so this rules out a
    // normal finish without fixing how the start gave up.
    EXPECT_TRUE(started.isCanceled());
    relay.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(file); }, 20000));
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
