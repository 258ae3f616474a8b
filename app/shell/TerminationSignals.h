#pragma once

#include <QObject>

#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace kavel {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread. The handler only writes
// the signal number into a pipe; everything else happens when the event loop reads it. The
// previous handlers come back when the object goes.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::initializer_list<int> signals = {}, QObject* parent = nullptr);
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
};

} // namespace kavel
