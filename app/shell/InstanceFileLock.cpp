/*
 * Opens or creates the lock file and tries flock once without waiting, ending in an owner, null or
 * an exception.
 */
#include "shell/InstanceFileLock.h"

#include <QFile>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kavel {

std::unique_ptr<InstanceFileLock> InstanceFileLock::acquire(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and could hold the
    // lock past this process.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno ? errno : EIO, std::generic_category());
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return std::unique_ptr<InstanceFileLock>(new InstanceFileLock(fd));
    // close() may overwrite errno; the lock's answer is what counts.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || error == EAGAIN)
        return nullptr;
    throw std::system_error(error ? error : EIO, std::generic_category());
}

// The file stays on disk: unlinking it could let two processes lock different files at one path.
InstanceFileLock::~InstanceFileLock()
{
    ::close(m_descriptor);
}

} // namespace kavel
