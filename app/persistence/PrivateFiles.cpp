#include "persistence/PrivateFiles.h"

#include "foundation/core/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel::PrivateFiles {

namespace {

constexpr mode_t othersRights = S_IRWXG | S_IRWXO;

// Narrows an existing file or folder to what its owner has; false only when the system refuses.
bool narrow(const QByteArray& native)
{
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if ((info.st_mode & othersRights) == 0)
        return true;
    return ::chmod(native.constData(), info.st_mode & 07700) == 0;
}

} // namespace

std::error_code makeFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    struct stat info {};
    const bool existed = ::stat(native.constData(), &info) == 0;
    if (const std::error_code error = makeOwnFolders(folder))
        return error;
    // Another owner's folder cannot be narrowed; it is used as it is.
    if (existed)
        (void)narrow(native);
    return {};
}

std::error_code createFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? std::error_code() : std::error_code(errno, std::generic_category());
    // The umask may have taken the owner's writing too.
    const int changed = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    return changed == 0 ? std::error_code() : std::error_code(changed, std::generic_category());
}

bool restrict(QFileDevice& file)
{
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool restrict(const QString& path)
{
    return narrow(QFile::encodeName(path));
}

} // namespace kavel::PrivateFiles
