#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kavel {

namespace {
int pipeEnds[2] = {-1, -1};
// The watchdog's own pipe: a signal's number, or 0 to stop it.
int watchEnds[2] = {-1, -1};

void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] ssize_t written = ::write(pipeEnds[0], &byte, 1);
    if (watchEnds[0] >= 0)
        written = ::write(watchEnds[0], &byte, 1);
    errno = saved;
}

// The next byte of the watchdog's pipe within `timeoutMs` (-1: no bound); none when the time
// passed first.
std::optional<unsigned char> nextByte(int timeoutMs)
{
    pollfd ready{watchEnds[1], POLLIN, 0};
    for (;;) {
        const int n = ::poll(&ready, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        unsigned char byte = 0;
        if (::read(watchEnds[1], &byte, 1) == 1)
            return byte;
    }
}
} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> signalNumbers,
                                       std::optional<std::chrono::milliseconds> grace, QObject* parent)
    : QObject(parent)
{
    if (pipeEnds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    if (grace && watchEnds[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, watchEnds) == 0) {
        m_watchdog = std::thread([state = m_watch, grace = *grace] { watch(*state, grace); });
    }
    const auto install = [this](int number) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        Previous previous{number, {}};
        if (::sigaction(number, &action, &previous.action) == 0)
            m_previous.push_back(previous);
    };
    if (signalNumbers.size() == 0) {
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            install(number);
    }
    for (int number : signalNumbers)
        install(number);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers first: one running after the pipes are closed would write into whatever file
    // another thread opens under a descriptor number just freed.
    for (const Previous& previous : m_previous)
        ::sigaction(previous.number, &previous.action, nullptr);
    if (!m_watchdog.joinable())
        return;
    const unsigned char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(watchEnds[0], &stop, 1);
    // The watchdog reads the pipe's first byte at once: a signal queued before the stop, or the
    // stop itself.
    bool signalled = false;
    {
        std::unique_lock lock(m_watch->lock);
        m_watch->decided.wait(lock, [this] { return m_watch->signalled.has_value(); });
        signalled = *m_watch->signalled;
    }
    if (signalled) {
        // The process is ending on a signal: what runs after this object may hang too, and the
        // grace still holds for it.
        m_watchdog.detach();
        return;
    }
    m_watchdog.join();
    const int ends[2] = {watchEnds[0], watchEnds[1]};
    watchEnds[0] = watchEnds[1] = -1;
    ::close(ends[0]);
    ::close(ends[1]);
}

void TerminationSignals::watch(WatchState& state, std::chrono::milliseconds grace)
{
    const std::optional<unsigned char> first = nextByte(-1);
    const bool signalled = first && *first != 0;
    {
        const std::lock_guard lock(state.lock);
        state.signalled = signalled;
    }
    state.decided.notify_all();
    if (!signalled)
        return;
    const int number = *first;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // A later signal changes nothing; the grace runs from the first.
        (void)nextByte(int(left.count()));
    }
    ::signal(number, SIG_DFL);
    ::kill(::getpid(), number);
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[1], &byte, 1) == 1)
        Q_EMIT received(byte);
}

} // namespace kavel
