// The program's start up to its application object, on an X server, as a launcher starts it: with
// a startup id in the environment, which the X platform takes out while the application object is
// made. The font library reads the environment without a lock, so none of its reads may run
// beside a write. This binary stands in for the C library's environment calls to see each one,
// and holds the font library's first read until the application object is made, as a busy
// machine may: a read begun before that object would then meet the write.
#include "shell/ProcessStart.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace {

std::atomic<int> events{0};
// The order numbers of the font library's first environment read and of the last write.
std::atomic<int> firstFontRead{0};
std::atomic<int> lastWrite{0};
std::atomic<int> writes{0};
std::atomic<bool> applicationMade{false};

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool fromFontLibrary(const void* caller)
{
    Dl_info info{};
    return dladdr(caller, &info) != 0 && info.dli_fname && std::strstr(info.dli_fname, "libfontconfig");
}

void wrote()
{
    ++writes;
    lastWrite = ++events;
}

} // namespace

extern "C" char* getenv(const char* name)
{
    static const auto real = next<char* (*)(const char*)>("getenv");
    if (fromFontLibrary(__builtin_return_address(0))) {
        int none = 0;
        if (firstFontRead.compare_exchange_strong(none, events + 1)) {
            ++events;
            for (int i = 0; i < 200 && !applicationMade; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return real(name);
}

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    static const auto real = next<int (*)(const char*, const char*, int)>("setenv");
    wrote();
    return real(name, value, overwrite);
}

extern "C" int unsetenv(const char* name)
{
    static const auto real = next<int (*)(const char*)>("unsetenv");
    wrote();
    return real(name);
}

extern "C" int putenv(char* assignment)
{
    static const auto real = next<int (*)(char*)>("putenv");
    wrote();
    return real(assignment);
}

namespace {

// The display of the binary's own Xvfb; empty without one.
QByteArray display;

TEST(ProcessStart, TheFontReadBeginsOnceTheApplicationHasWrittenTheEnvironment)
{
    if (display.isEmpty())
        KAVEL_SKIP("no X server (Xvfb)");
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DESKTOP_STARTUP_ID", "launcher-1_TIME4242");
    const int writesBefore = writes;

    int argc = 1;
    char name[] = "kavel_process_start_tests";
    char* argv[] = {name, nullptr};
    kavel::ProcessStart start(argc, argv);
    applicationMade = true;
    kavel::ProcessStart::awaitFonts();

    // The launch's token is kept, and the platform did take it out: the write this is about.
    EXPECT_EQ(start.activationToken(), QStringLiteral("launcher-1_TIME4242"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID"));
    ASSERT_GT(writes, writesBefore);
    ASSERT_GT(firstFontRead, 0) << "the start began no font read";
    EXPECT_LT(lastWrite, firstFontRead) << "the font library read the environment while it was written";

    // The read served the application: its fonts are there and text is measured with them.
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_GT(QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 13)).horizontalAdvance(QStringLiteral("Neuer Eintrag")), 0);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    kavel::test::XServer server;
    if (server.start())
        display = server.display;
    return RUN_ALL_TESTS();
}
