/*
 * Defines fsync and fdatasync in the test program itself, so that each call is first recorded and
 * then passed on to the next definition in the dynamic linker's search order. One mutex guards the
 * flag, the probe and the list; start resets them and stop hands the list over.
 */
#include "SyncRecorder.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace kavel::test::SyncRecorder {

namespace {

std::mutex mutex;
bool recording = false;
std::function<std::string()> probe;
std::vector<Sync> syncs;

std::string pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    // readlink writes no terminating zero, so the length has to come from its result.
    return n < 0 ? std::string() : std::string(target, std::size_t(n));
}

void record(int fd)
{
    // The probe runs with the mutex held, so it must not flush a file itself.
    const std::lock_guard lock(mutex);
    if (recording)
        syncs.push_back({pathOf(fd), probe ? probe() : std::string()});
}

using SyncCall = int (*)(int);

SyncCall next(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void start(std::function<std::string()> stateProbe)
{
    const std::lock_guard lock(mutex);
    probe = std::move(stateProbe);
    syncs.clear();
    recording = true;
}

std::vector<Sync> stop()
{
    const std::lock_guard lock(mutex);
    recording = false;
    probe = nullptr;
    return std::move(syncs);
}

} // namespace kavel::test::SyncRecorder

extern "C" int fsync(int fd)
{
    kavel::test::SyncRecorder::record(fd);
    static const kavel::test::SyncRecorder::SyncCall real = kavel::test::SyncRecorder::next("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    kavel::test::SyncRecorder::record(fd);
    static const kavel::test::SyncRecorder::SyncCall real = kavel::test::SyncRecorder::next("fdatasync");
    return real(fd);
}
