#include "dictation/microphone/MicrophoneSourceWatch.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

namespace kavel {

namespace {

// The first reconnection comes soon, for a server that restarts; later ones spread out, so that a
// machine without a server is not asked several times a second.
constexpr pa_usec_t firstRetry = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t longestRetry = 30 * PA_USEC_PER_SEC;

} // namespace

// Everything but the atomics is touched on the loop's thread, or with its lock held.
struct MicrophoneSourceWatch::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_time_event* retry = nullptr;
    pa_usec_t retryDelay = firstRetry;
    std::function<void()> changed;
    std::atomic<bool> ready = false;
    bool answered = false;

    void connect()
    {
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "KavelWorklog inputs");
        if (!context) {
            scheduleRetry();
            return;
        }
        pa_context_set_state_callback(context, &Connection::onState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost();
    }

    void dropContext()
    {
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    void scheduleRetry()
    {
        if (retry)
            return;
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        timeval when;
        pa_timeval_add(pa_gettimeofday(&when), retryDelay);
        retryDelay = std::min(retryDelay * 2, longestRetry);
        retry = api->time_new(api, &when, &Connection::onRetry, this);
    }

    // The connection failed or ended: tell, and try again later. The context itself goes in the
    // retry, outside its own callback.
    void lost()
    {
        const bool wasReady = ready.exchange(false);
        answer();
        scheduleRetry();
        if (wasReady)
            changed();
    }

    void answer()
    {
        answered = true;
        pa_threaded_mainloop_signal(loop, 0);
    }

    static void onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        api->time_free(event);
        self->retry = nullptr;
        self->dropContext();
        self->connect();
    }

    static void onState(pa_context* context, void* data)
    {
        auto* self = static_cast<Connection*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->retryDelay = firstRetry;
            pa_context_set_subscribe_callback(context, &Connection::onEvent, self);
            if (pa_operation* operation = pa_context_subscribe(
                    context, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER), nullptr, nullptr))
                pa_operation_unref(operation);
            self->ready = true;
            self->answer();
            // What the server has now may differ from what was read while it was away.
            self->changed();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->lost();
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
        if (!loop)
            return;
        // With the loop's thread gone, nothing runs any more and no lock is needed.
        pa_threaded_mainloop_stop(loop);
        if (retry)
            pa_threaded_mainloop_get_api(loop)->time_free(retry);
        dropContext();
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
    pa_threaded_mainloop_set_name(c.loop, "KavelWorklog inputs");
    pa_threaded_mainloop_lock(c.loop);
    c.connect();
    if (pa_threaded_mainloop_start(c.loop) < 0) {
        c.dropContext();
        c.answered = true;
    }
    pa_threaded_mainloop_unlock(c.loop);
}

MicrophoneSourceWatch::~MicrophoneSourceWatch() = default;

bool MicrophoneSourceWatch::isWatching() const
{
    return m_connection->ready;
}

void MicrophoneSourceWatch::waitForFirstAnswer()
{
    Connection& c = *m_connection;
    if (!c.loop)
        return;
    pa_threaded_mainloop_lock(c.loop);
    while (!c.answered)
        pa_threaded_mainloop_wait(c.loop);
    pa_threaded_mainloop_unlock(c.loop);
}

} // namespace kavel
