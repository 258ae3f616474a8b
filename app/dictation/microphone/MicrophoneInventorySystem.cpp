/*
 * Reads the capture sources and the name of the default source from the sound server in one
 * blocking call, driving a private main loop on the caller's thread. The connection is made first,
 * then two requests run side by side and their callbacks fill one Reading on the stack. The
 * callbacks run only while runUntil dispatches the loop, so the Reading needs no lock. A lost
 * connection or an expired deadline gives an empty inventory, even when some sources had already
 * arrived.
 */
#include "dictation/microphone/MicrophoneInventory.h"

#include <QDeadlineTimer>

#include <pulse/pulseaudio.h>

#include <cstring>
#include <memory>

// The sound server's side of the inventory, in the audio module with the server's client library.
namespace kavel {

namespace {

// The longest the server may take in all; the caller's own time-out is shorter, this only keeps a
// read that lost that race from hanging for ever.
constexpr int giveUpMs = 30000;

struct Reading {
    std::vector<MicrophoneSource> sources;
    std::vector<QString> ids;
    QString defaultName;
    // Requests still open: 2 at the start, 0 once the server info and the end of the source list
    // are both in.
    int pending = 0;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    auto* reading = static_cast<Reading*>(data);
    if (info && info->default_source_name)
        reading->defaultName = QString::fromUtf8(info->default_source_name);
    // Counted down for a null info too, or a refused request would keep the loop waiting until the
    // deadline.
    --reading->pending;
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* reading = static_cast<Reading*>(data);
    // The list comes as one call per source with eol 0, then a last call with another value
    // (negative on an error), which alone closes the request.
    if (eol != 0) {
        --reading->pending;
        return;
    }
    // The monitor of an output is no microphone.
    if (!info || !info->name || info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    const char* formFactor = pa_proplist_gets(info->proplist, "device.form_factor");
    reading->sources.push_back(MicrophoneSource{
        info->index + 1,
        QString::fromUtf8(info->name),
        QString::fromUtf8(info->description ? info->description : info->name),
        formFactor && std::strcmp(formFactor, "internal") == 0,
    });
}

struct MainloopDeleter {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextDeleter {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// Runs the loop until `done` holds; false when the context fails or time runs out.
template <typename Done>
bool runUntil(pa_mainloop* loop, pa_context* context, const QDeadlineTimer& deadline, Done done)
{
    while (!done()) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED || deadline.hasExpired())
            return false;
        // Poll waits at most 100,000 µs, so a silent server still lets the deadline be checked
        // about ten times a second.
        if (pa_mainloop_prepare(loop, 100'000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

} // namespace

MicrophoneInventory MicrophoneInventory::system()
{
    const QDeadlineTimer deadline(giveUpMs);
    std::unique_ptr<pa_mainloop, MainloopDeleter> loop(pa_mainloop_new());
    if (!loop)
        return {};
    // Declared after the loop and so destroyed before it: the context is let go while its loop
    // still exists.
    std::unique_ptr<pa_context, ContextDeleter> context(pa_context_new(pa_mainloop_get_api(loop.get()), "KavelWorklog"));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return {};
    if (!runUntil(loop.get(), context.get(), deadline,
                  [&] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; }))
        return {};

    Reading reading;
    reading.pending = 2;
    pa_operation* server = pa_context_get_server_info(context.get(), &onServerInfo, &reading);
    pa_operation* sources = pa_context_get_source_info_list(context.get(), &onSourceInfo, &reading);
    const bool answered = server && sources && runUntil(loop.get(), context.get(), deadline, [&] { return reading.pending == 0; });
    // Cancelled before `reading` goes out of scope, so that a late reply cannot write into it.
    for (pa_operation* operation : {server, sources}) {
        if (operation) {
            pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
    }
    if (!answered)
        return {};

    MicrophoneInventory inventory;
    inventory.sources = std::move(reading.sources);
    sortByName(inventory.sources);
    for (const MicrophoneSource& source : inventory.sources) {
        // Stays 0 when the default is not listed, for example when it is an output's monitor,
        // which was left out.
        if (source.id == reading.defaultName)
            inventory.defaultDeviceID = source.deviceID;
    }
    return inventory;
}

} // namespace kavel
