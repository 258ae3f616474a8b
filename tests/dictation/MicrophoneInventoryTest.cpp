/*
 * Runs MicrophoneInventory::system() against a real PulseAudio server and against an address where
 * none answers. The first test changes the shared server through pactl and takes a new inventory
 * after the changes, as one already taken is a snapshot. That server and PULSE_SERVER belong to
 * the whole process, so both tests put back what they changed before they end.
 */
#include "dictation/microphone/MicrophoneInventory.h"

#include "PulseAudioServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

QStringList names(const MicrophoneInventory& inventory)
{
    QStringList out;
    for (const MicrophoneSource& source : inventory.sources)
        out << source.name;
    return out;
}

TEST(MicrophoneInventory, ListsTheServersCaptureSourcesByNameWithTheDefault)
{
    test::PulseAudioServer& server = test::PulseAudioServer::shared();
    ASSERT_TRUE(server.isReady());
    MicrophoneInventory inventory = MicrophoneInventory::system();
    // The null output's monitor is no microphone.
    ASSERT_EQ(names(inventory), QStringList{QStringLiteral("testmic")});
    EXPECT_EQ(inventory.sources[0].id, QStringLiteral("testmic"));
    EXPECT_FALSE(inventory.sources[0].isBuiltIn);
    EXPECT_NE(inventory.sources[0].deviceID, 0u);
    EXPECT_EQ(inventory.defaultDeviceID, inventory.sources[0].deviceID);

    // A built-in stereo source at 44.1 kHz and another one, named to test the order.
    const auto load = [&](const char* name, const char* description, const char* extra) {
        // The result is pactl's output, which for load-module is the index of the new module;
        // unload-module below needs that index, not the source name.
        return server.pactl({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                             QStringLiteral("source_name=") + QString::fromUtf8(name),
                             QStringLiteral("file=") + server.path(QString::fromUtf8(name)),
                             QStringLiteral("format=s16le"), QStringLiteral("rate=44100"), QStringLiteral("channels=2"),
                             QStringLiteral("source_properties='device.description=\"") + QString::fromUtf8(description)
                                 + QStringLiteral("\"") + QString::fromUtf8(extra) + u'\''});
    };
    const std::optional<QString> internal = load("builtin", "Mic 10", " device.form_factor=internal");
    ASSERT_TRUE(internal);
    const std::optional<QString> usb = load("usb", "mic 2", "");
    ASSERT_TRUE(usb);
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("usb")}));
    inventory = MicrophoneInventory::system();
    // The order ignores case and compares digits as numbers: by plain characters "Mic 10" would
    // come before "mic 2", since M sorts before m and 1 before 2.
    EXPECT_EQ(names(inventory), (QStringList{QStringLiteral("mic 2"), QStringLiteral("Mic 10"), QStringLiteral("testmic")}));
    ASSERT_EQ(inventory.sources.size(), 3u);
    EXPECT_FALSE(inventory.sources[0].isBuiltIn);
    EXPECT_TRUE(inventory.sources[1].isBuiltIn);
    EXPECT_EQ(inventory.defaultDeviceID, inventory.sources[0].deviceID);

    // Pulled out: gone from the next reading.
    ASSERT_TRUE(server.pactl({QStringLiteral("unload-module"), *internal}));
    EXPECT_EQ(names(MicrophoneInventory::system()), (QStringList{QStringLiteral("mic 2"), QStringLiteral("testmic")}));
    ASSERT_TRUE(server.pactl({QStringLiteral("unload-module"), *usb}));
    // Unloading "usb" took the default source away, so later tests in this process get "testmic"
    // back as the default.
    ASSERT_TRUE(server.pactl({QStringLiteral("set-default-source"), QStringLiteral("testmic")}));
}

TEST(MicrophoneInventory, WithoutAServerThereIsNothing)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/kavelworklog/native");
    EXPECT_EQ(MicrophoneInventory::system(), MicrophoneInventory{});
    // The shared server sets the variable only once, when it is constructed, so a changed address
    // would stay for later tests.
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
