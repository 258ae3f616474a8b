#pragma once

#include "foundation/core/CancellationToken.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kavel {

// One running recognizer process, its standard input and output one socket of ours. Not thread-safe: its engine uses it from
// one thread at a time. Ending the object ends the process.
class SpeechWorkerProcess {
public:
    enum class Wait { answered, cancelled, ended };

    // Starts `program` with `arguments`; its error stream goes to `diagnostics` (appended), or is
    // dropped when that is empty. Throws SpeechError when it cannot start.
    SpeechWorkerProcess(const QString& program, const QStringList& arguments, const QString& diagnostics);
    ~SpeechWorkerProcess();
    SpeechWorkerProcess(const SpeechWorkerProcess&) = delete;
    SpeechWorkerProcess& operator=(const SpeechWorkerProcess&) = delete;

    // False when the process is gone.
    bool send(const QByteArray& frame);
    // Waits for the next answer; looks at `cancellation` every few milliseconds. An answer the
    // process wrote before it ended is still given; `ended` only once nothing whole is left.
    Wait receive(QByteArray& answer, const CancellationToken& cancellation);
    // Closes its input, gives it a moment to end by itself, then kills it; waits for it.
    void stop();

private:
    pid_t m_pid = -1;
    int m_socket = -1;
};

} // namespace kavel
