#include "dictation/microphone/MicrophoneSourceWatch.h"

#include <pulse/pulseaudio.h>

#include <atomic>

namespace kavel {

struct MicrophoneSourceWatch::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    std::function<void()> changed;
    std::atomic<bool> ready = false;

    static void onState(pa_context* context, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->ready = true;
            pa_context_set_subscribe_callback(context, &Connection::onEvent, self);
            if (pa_operation* operation = pa_context_subscribe(
                    context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
                pa_operation_unref(operation);
            pa_threaded_mainloop_signal(self->loop, 0);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            pa_threaded_mainloop_signal(self->loop, 0);
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* data)
    {
        static_cast<Connection*>(data)->changed();
    }

    ~Connection()
    {
        if (loop)
            pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop)
            pa_threaded_mainloop_free(loop);
    }
};

MicrophoneSourceWatch::MicrophoneSourceWatch(std::function<void()> changed) : m_connection(std::make_unique<Connection>())
{
    Connection& c = *m_connection;
    c.changed = std::move(changed);
    c.loop = pa_threaded_mainloop_new();
    if (!c.loop)
        return;
    c.context = pa_context_new(pa_threaded_mainloop_get_api(c.loop), "KavelWorklog inputs");
    if (!c.context)
        return;
    pa_context_set_state_callback(c.context, &Connection::onState, &c);
    pa_threaded_mainloop_lock(c.loop);
    bool started = pa_context_connect(c.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 && pa_threaded_mainloop_start(c.loop) >= 0;
    while (started) {
        const pa_context_state_t state = pa_context_get_state(c.context);
        if (state == PA_CONTEXT_READY || state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            break;
        pa_threaded_mainloop_wait(c.loop);
    }
    pa_threaded_mainloop_unlock(c.loop);
}

MicrophoneSourceWatch::~MicrophoneSourceWatch() = default;

bool MicrophoneSourceWatch::isWatching() const
{
    return m_connection->ready;
}

} // namespace kavel
