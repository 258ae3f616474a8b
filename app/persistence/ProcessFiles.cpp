/*
 * Finds open files of this process through the links in /proc/self/fd, by device and inode or by
 * descriptor. HeldFile builds on the same links to keep a file within reach after a rename.
 */
#include "persistence/ProcessFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel::ProcessFiles {

namespace {

QString linkOf(int descriptor)
{
    return QStringLiteral("/proc/self/fd/") + QString::number(descriptor);
}

} // namespace

int descriptorOn(dev_t device, ino_t inode)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        // stat follows the link to the open file itself, so a renamed or unlinked file still
        // matches.
        struct stat info {};
        bool number = false;
        const int descriptor = name.toInt(&number);
        if (number && ::stat(QFile::encodeName(linkOf(descriptor)).constData(), &info) == 0 &&
            info.st_dev == device && info.st_ino == inode)
            return descriptor;
    }
    return -1;
}

QString pathOf(int descriptor)
{
    struct stat info {};
    // Without a name left, the link's target would be the old path with a " (deleted)" mark, so
    // the link count is checked first.
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || info.st_nlink == 0)
        return {};
    return QFile::symLinkTarget(linkOf(descriptor));
}

HeldFile::HeldFile(int descriptor)
{
    // Opened anew through the descriptor's link: the same file whatever its name is now.
    if (descriptor >= 0)
        m_descriptor = ::open(QFile::encodeName(linkOf(descriptor)).constData(), O_RDONLY | O_CLOEXEC);
}

HeldFile::~HeldFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString HeldFile::path() const
{
    return pathOf(m_descriptor);
}

} // namespace kavel::ProcessFiles
