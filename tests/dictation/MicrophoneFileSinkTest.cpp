/*
 * Feeds generated tones to MicrophoneFileSink and checks the 16 kHz mono WAV file it writes, down
 * to the header bytes. Blocks go in through append() and are written later by a queue, which is
 * the sink's own thread or one supplied by the test; snapshot() waits for that queue, and close()
 * writes what is left and returns the final numbers. The tests cover the length limit, a full
 * queue, an empty recording and paths that cannot be created. Each needs its own folder, because
 * the sink refuses a path that already exists.
 */
#include "dictation/microphone/MicrophoneFileSink.h"

#include "speech/SpeechError.h"
#include "speech/WaveFile.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/ImmutableFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <numbers>

#include <unistd.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Handed to each sink as its failure text, so tests can compare it exactly. It comes back for a
// full queue and also for a format without channels.
const QString overload = QStringLiteral("Die Mikrofonaufnahme ist fehlgeschlagen. Bitte versuche es erneut.");

// Makes interleaved samples with the same value in each channel of a frame, so averaging the
// channels to mono keeps the amplitude. The phase starts at zero in each call: a 0.25 s block
// holds 110 whole periods and repeats smoothly, a 0.01 s block holds 4.4 and jumps at the seam.
std::vector<float> tone(int rate, int channels, double seconds, double amplitude)
{
    const auto frames = std::size_t(seconds * rate);
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            out[f * std::size_t(channels) + std::size_t(c)] = float(amplitude * std::sin(2 * std::numbers::pi * 440.0 * double(f) / rate));
    }
    return out;
}

class MicrophoneFileSinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name = "take.wav") const { return QDir(dir.path()).filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(MicrophoneFileSinkTest, WritesSixteenKilohertzMonoWithItsSizesInTheHeader)
{
    MicrophoneFileSink sink(path(), {48000, 2}, 120, overload);
    const std::vector<float> block = tone(48000, 2, 0.01, 0.5);
    for (int i = 0; i < 100; ++i) {
        // The count is in frames, not floats: 480 stereo frames are 960 values. A hundred blocks
        // make 48000 frames, one second, and so 16000 frames in the file.
        sink.append(block.data(), 480);
        // The snapshot also waits until the queued block is written. Without it the loop could
        // outrun the writer and fill the queue, which fails the recording.
        EXPECT_EQ(sink.snapshot().failure, std::nullopt);
    }
    const MicrophoneSnapshot closed = sink.close();
    // Everything the resampler held back is drained at the end.
    EXPECT_EQ(closed.frames, 16000);
    EXPECT_DOUBLE_EQ(closed.seconds, 1.0);
    // A sine of amplitude 0.5 has a root mean square of 0.354: -9 dBFS.
    EXPECT_NEAR(closed.level, 1 - 9.03 / 60, 0.02);
    EXPECT_EQ(sink.snapshot(), closed);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 44 + 32000);
    QByteArray expected = "RIFF";
    // The RIFF size leaves out its own field and the tag before it, 8 bytes, so it is 36 plus the
    // data and not 44.
    for (const std::uint32_t value : {36u + 32000u})
        expected += QByteArray(reinterpret_cast<const char*>(&value), 4);
    // The explicit length of 32 is needed because the literal contains zero bytes, where a plain
    // conversion would stop.
    expected += QByteArray("WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data", 32);
    const std::uint32_t data = 32000;
    expected += QByteArray(reinterpret_cast<const char*>(&data), 4);
    EXPECT_EQ(bytes.left(44).toHex(), expected.toHex());
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // The engine's reader takes the file as written.
    const WaveFile wave = WaveFile::open(path());
    EXPECT_EQ(wave.sampleRate(), 16000);
    EXPECT_EQ(wave.frames(), 16000);
    const std::vector<float> samples = wave.monoSamples();
    // A thousand samples at either end are skipped, since a resampler may ring where the signal
    // starts and stops. A peak of 0.5 also shows that the two channels are averaged; their sum
    // would reach 1.0.
    EXPECT_NEAR(*std::max_element(samples.begin() + 1000, samples.end() - 1000), 0.5, 0.01);
}

TEST_F(MicrophoneFileSinkTest, TheLimitCutsTheLastBlockToFit)
{
    MicrophoneFileSink sink(path(), {16000, 1}, 2.0, overload);
    const std::vector<float> block = tone(16000, 1, 0.3, 0.25);
    for (int i = 0; i < 10; ++i) {
        // Ten blocks of 4800 frames meet a limit of 32000: six fit whole and make 28800, the
        // seventh is cut to 3200, and the last three are dropped without counting as a failure.
        sink.append(block.data(), std::int64_t(block.size()));
        sink.snapshot();
    }
    const MicrophoneSnapshot closed = sink.close();
    EXPECT_EQ(closed.frames, 32000);
    EXPECT_DOUBLE_EQ(closed.seconds, 2.0);
    EXPECT_EQ(closed.failure, std::nullopt);
    EXPECT_EQ(QFileInfo(path()).size(), 44 + 64000);
}

TEST_F(MicrophoneFileSinkTest, ABlockFindingNoRoomFailsTheRecordingOnce)
{
    // A queue the test holds: nothing is written until it lets go.
    std::mutex lock;
    std::deque<std::function<void()>> held;
    const auto heldCount = [&] {
        const std::lock_guard guard(lock);
        return held.size();
    };
    // Takes each task out under the lock but runs it after letting go, so that a task or another
    // thread can queue more meanwhile. Holding the mutex during the call would deadlock as soon as
    // a task queued another.
    const auto runHeld = [&] {
        for (;;) {
            std::function<void()> task;
            {
                const std::lock_guard guard(lock);
                if (held.empty())
                    return;
                task = std::move(held.front());
                held.pop_front();
            }
            task();
        }
    };
    // The last argument replaces the sink's own thread: tasks only pile up in the deque. Lock and
    // deque are declared before the sink because its callback refers to them and they must outlive
    // it.
    MicrophoneFileSink sink(path(), {16000, 1}, 120, overload, [&](std::function<void()> task) {
        const std::lock_guard guard(lock);
        held.push_back(std::move(task));
    });
    const std::vector<float> block = tone(16000, 1, 0.1, 0.5);
    for (int i = 0; i < 10; ++i)
        sink.append(block.data(), std::int64_t(block.size()));
    // Eight blocks wait; the ninth and the tenth are dropped, and only one report is queued.
    EXPECT_EQ(heldCount(), 9u);
    runHeld();
    // snapshot() blocks until its own queued task has run, and here only this thread runs tasks.
    // It is therefore called from a second thread while this one keeps emptying the queue.
    const MicrophoneSnapshot failed = [&] {
        std::optional<MicrophoneSnapshot> result;
        std::thread reader([&] { result = sink.snapshot(); });
        while (!result) {
            runHeld();
            std::this_thread::yield();
        }
        reader.join();
        return *result;
    }();
    EXPECT_EQ(failed.failure, overload);
    // The report came after the eight accepted blocks, so they are in the file; nothing after.
    EXPECT_EQ(failed.frames, 8 * 1600);
    // After the failure a further block must be harmless, even though the queue has room again.
    sink.append(block.data(), std::int64_t(block.size()));
    runHeld();
}

TEST_F(MicrophoneFileSinkTest, ItsOwnThreadWritesWhatNobodyWaitsFor)
{
    MicrophoneFileSink sink(path(), {16000, 1}, 120, overload);
    const std::vector<float> block = tone(16000, 1, 0.25, 0.5);
    // Six blocks stay below the eight that may wait, so none can be dropped however slow the
    // thread is. They hold 24000 frames: the first 16000 are expected on disk unasked, the other
    // 8000 at the latest with close().
    for (int i = 0; i < 6; ++i)
        sink.append(block.data(), std::int64_t(block.size()));
    // No snapshot and no close: the sink's thread converts the blocks, and the first second of
    // samples reaches the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (QFileInfo(path()).size() < 44 + 32000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(QFileInfo(path()).size(), 44 + 32000);
    EXPECT_EQ(sink.close().frames, 24000);
    EXPECT_EQ(QFileInfo(path()).size(), 44 + 48000);
}

TEST_F(MicrophoneFileSinkTest, AnEmptyRecordingIsAnEmptyFile)
{
    {
        MicrophoneFileSink sink(path(), {44100, 1}, 120, overload);
        EXPECT_EQ(sink.close(), MicrophoneSnapshot{});
    }
    EXPECT_EQ(QFileInfo(path()).size(), 44);
    EXPECT_EQ(WaveFile::open(path()).frames(), 0);

    // An existing file or link is never written through.
    EXPECT_THROW(MicrophoneFileSink(path(), {16000, 1}, 120, overload), SpeechError);
    ASSERT_TRUE(QFile::link(path(), path("link.wav")));
    EXPECT_THROW(MicrophoneFileSink(path("link.wav"), {16000, 1}, 120, overload), SpeechError);
    try {
        // The format is rejected before the file is created, as the check after the handler
        // confirms.
        MicrophoneFileSink sink(path("none.wav"), {16000, 0}, 120, overload);
        ADD_FAILURE() << "a format without channels was accepted";
    } catch (const SpeechError& error) {
        EXPECT_EQ(error.description(), overload);
    }
    EXPECT_FALSE(QFileInfo::exists(path("none.wav")));
}

// A recording that cannot be written says why in the interface language, not in the system's.
TEST_F(MicrophoneFileSinkTest, AFileThatCannotBeCreatedSaysWhyInTheInterfaceLanguage)
{
    const QString folder = path("closed");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The owner's missing write permission does not stop the superuser; a locked folder does.
    std::optional<test::ImmutableFile> locked;
    // The execute permission stays, so the folder can still be entered and only creating a file in
    // it fails.
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (!locked.emplace(folder).active())
        GTEST_FAIL() << "cannot make an unwritable folder here";
    // The expected text is looked up under the same scoped language as the error, so a message
    // fixed in one language would fail in the other round.
    for (AppLanguage language : {AppLanguage::de, AppLanguage::fr}) {
        const test::ScopedLanguage shown(language);
        try {
            MicrophoneFileSink sink(QDir(folder).filePath(QStringLiteral("take.wav")), {16000, 1}, 120, overload);
            ADD_FAILURE() << "a folder nobody may write into took the recording";
        } catch (const SpeechError& error) {
            EXPECT_EQ(error.description(), l10n(u"Keine Berechtigung."));
        }
    }
    // The lock has to go first, because a locked folder also refuses new permissions. Without
    // write permission the temporary directory could not be cleaned up.
    locked.reset();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(MicrophoneFileSink, TheLevelIsLinearInDecibels)
{
    // The samples are constant, so their root mean square is the value itself, and the level is 1
    // + dB / 60 held between 0 and 1. For 0.01 that is -40 dB and 1/3; 2.0 is capped at 1, and
    // silence, which has no finite decibel value, gives 0.
    const struct {
        float sample;
        double level;
    } rows[] = {{1.0F, 1.0}, {2.0F, 1.0}, {0.01F, 1.0 / 3}, {0.001F, 0.0}, {0.0F, 0.0}};
    for (const auto& row : rows) {
        const std::vector<float> samples(160, row.sample);
        EXPECT_NEAR(MicrophoneFileSink::level(samples.data(), 160), row.level, 1e-6) << row.sample;
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
