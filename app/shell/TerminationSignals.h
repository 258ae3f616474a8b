#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QSocketNotifier;

namespace kavel {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread. The handler only writes
// the signal number into a pipe; everything else happens when the event loop reads it. The
// previous handlers come back when the object goes.
//
// A GUI thread that is busy or stuck may never read it: with a grace, a thread of its own ends
// the process by the signal's default action once that long has passed after a signal and the
// process still runs, whatever the event loop does meanwhile.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultGrace{10000};

    explicit TerminationSignals(std::initializer_list<int> signals = {},
                                std::optional<std::chrono::milliseconds> grace = defaultGrace,
                                QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
    struct Previous {
        int number;
        struct sigaction action;
    };
    std::vector<Previous> m_previous;
    std::thread m_watchdog;
    // What the watchdog made of the first byte it read: a signal (the process is on its way out,
    // and the watchdog stays until it is gone) or the destructor's stop.
    struct WatchState {
        std::mutex lock;
        std::condition_variable decided;
        std::optional<bool> signalled;
    };
    // Shared with the watchdog, which may outlive this object.
    std::shared_ptr<WatchState> m_watch = std::make_shared<WatchState>();
    static void watch(WatchState& state, std::chrono::milliseconds grace);
};

} // namespace kavel
