#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <csignal>
#include <initializer_list>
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
    void watch(std::chrono::milliseconds grace);
    QSocketNotifier* m_notifier = nullptr;
    struct Previous {
        int number;
        struct sigaction action;
    };
    std::vector<Previous> m_previous;
    std::thread m_watchdog;
    // Set by the watchdog once a signal came: the process is on its way out, and the watchdog
    // stays until it is gone.
    std::shared_ptr<std::atomic<bool>> m_signalled = std::make_shared<std::atomic<bool>>(false);
};

} // namespace kavel
