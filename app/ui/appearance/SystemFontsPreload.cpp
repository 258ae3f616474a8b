#include "ui/appearance/SystemFontsPreload.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace kavel {

namespace {

struct Preload {
    std::once_flag started;
    std::thread reader;
    std::mutex joining;

    ~Preload() { join(); }

    void join()
    {
        const std::lock_guard lock(joining);
        if (reader.joinable())
            reader.join();
    }
};

Preload& preload()
{
    static Preload state;
    return state;
}

} // namespace

void SystemFontsPreload::start()
{
    Preload& state = preload();
    std::call_once(state.started, [&state] { state.reader = std::thread([] { FcInit(); }); });
}

void SystemFontsPreload::wait()
{
    preload().join();
}

} // namespace kavel
