#include "foundation/core/OwnFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace kavel {

std::error_code makeOwnFolders(const QString& folder)
{
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The missing folders from the innermost up, made outermost first.
    QStringList missing;
    for (QString path = cleaned;;) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return std::make_error_code(std::errc::not_a_directory);
            break;
        }
        if (errno != ENOENT)
            return std::error_code(errno, std::generic_category());
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    for (const QString& path : missing) {
        const QByteArray native = QFile::encodeName(path);
        // Made 0700 or narrower by the umask; a folder made meanwhile by another is left as it is.
        if (::mkdir(native.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return std::error_code(errno, std::generic_category());
        }
        // The umask may have taken the owner's own rights too.
        if (::chmod(native.constData(), 0700) != 0)
            return std::error_code(errno, std::generic_category());
    }
    return {};
}

} // namespace kavel
