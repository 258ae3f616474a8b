#include "speech/SpeechWorkerProcess.h"

#include "speech/SpeechError.h"
#include "speech/SpeechWorkerProtocol.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "foundation/l10n/SystemErrorText.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace kavel {

namespace {

constexpr int pollMs = 20;
// How long a process whose input closed may take to end before it is killed.
constexpr int gracefulMs = 2000;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

SpeechWorkerProcess::SpeechWorkerProcess(const QString& program, const QStringList& arguments, const QString& diagnostics)
{
    // One socket for both directions: writing to a process that died then fails with an error
    // instead of raising SIGPIPE in this one.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw SpeechError::message(l10n(u"The speech recognizer cannot be started."));
    const QByteArray errorPath = diagnostics.isEmpty() ? QByteArrayLiteral("/dev/null") : diagnostics.toLocal8Bit();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);

    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> texts{path};
    for (const QString& argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const int spawned = posix_spawn(&m_pid, path.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    m_socket = ends[0];
    if (spawned != 0) {
        m_pid = -1;
        closeFd(m_socket);
        // The recognizer is installed with the program: one that does not start is a part of it
        // to install again.
        throw SpeechError::message(moduleFailureText(QFileInfo(program).fileName() + QStringLiteral(": ")
                                                     + systemErrorText(spawned)));
    }
}

SpeechWorkerProcess::~SpeechWorkerProcess()
{
    stop();
}

bool SpeechWorkerProcess::send(const QByteArray& frame)
{
    return m_socket >= 0 && SpeechWorkerProtocol::writeFrame(m_socket, frame);
}

SpeechWorkerProcess::Wait SpeechWorkerProcess::receive(QByteArray& answer, const CancellationToken& cancellation)
{
    if (m_socket < 0)
        return Wait::ended;
    for (;;) {
        if (cancellation.isCancelled())
            return Wait::cancelled;
        pollfd watched{m_socket, POLLIN, 0};
        const int ready = ::poll(&watched, 1, pollMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::ended;
        if (ready == 0)
            continue;
        // Readable, or hung up: either an answer is there or the process is gone.
        std::optional<QByteArray> frame = SpeechWorkerProtocol::readFrame(m_socket);
        if (!frame)
            return Wait::ended;
        answer = std::move(*frame);
        return Wait::answered;
    }
}

void SpeechWorkerProcess::stop()
{
    closeFd(m_socket);
    if (m_pid <= 0)
        return;
    QDeadlineTimer deadline(gracefulMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR))
            break;
        if (deadline.hasExpired()) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(5000);
    }
    m_pid = -1;
}

} // namespace kavel
