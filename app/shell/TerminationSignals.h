#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace kavel {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread. The handler only writes
// the signal number into a pipe; everything else happens when the event loop reads it.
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
};

} // namespace kavel
