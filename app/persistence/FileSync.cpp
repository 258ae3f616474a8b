#include "persistence/FileSync.h"

#include "persistence/BackupError.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kavel::FileSync {

namespace {

FileSystemError failure(const QString& path, int error)
{
    return FileSystemError(path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

void sync(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw failure(path, errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        throw failure(path, error);
}

} // namespace

void syncFile(const QString& path)
{
    sync(path, O_RDONLY);
}

void syncFile(QFileDevice& file)
{
    if (!file.flush())
        throw FileSystemError(file.errorString());
    if (::fsync(file.handle()) != 0)
        throw failure(file.fileName(), errno);
}

void syncFolder(const QString& path)
{
    sync(path, O_RDONLY | O_DIRECTORY);
}

} // namespace kavel::FileSync
