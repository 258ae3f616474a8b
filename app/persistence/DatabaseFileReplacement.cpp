#include "persistence/DatabaseWorklogContext.h"

#include "foundation/l10n/SystemErrorText.h"
#include "persistence/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Statement.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel {

namespace {

// Where the file of that device and inode, open in this process, lies now: the link of one of the
// process's descriptors on it. None when it has no name left or none of them is on it.
QString currentPathOf(dev_t device, ino_t inode)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = descriptors.filePath(name);
        struct stat info {};
        if (::stat(QFile::encodeName(link).constData(), &info) != 0 || info.st_dev != device || info.st_ino != inode)
            continue;
        if (info.st_nlink == 0)
            return {};
        const QString target = QFile::symLinkTarget(link);
        if (!target.isEmpty())
            return target;
    }
    return {};
}

// Something that is not a free path stands where the new file would go: the folder's path taken by
// a file, the store's path by a file put there meanwhile, or a log with content.
QString takenPathFor(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.exists() && !folder.isDir())
        return folder.filePath();
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return path;
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (log.exists() && (log.size() > 0 || !log.isFile()))
        return log.filePath();
    return {};
}

} // namespace

void DatabaseWorklogPersistence::replaceStoreFile(const WorklogSnapshot& snapshot)
{
    // The old connection's log goes into the file it belongs to, wherever that lies now, and is
    // emptied: SQLite folds nothing in when it closes a moved file, and a log left at the path
    // would be read as the new store's own.
    if (d) {
        try {
            SQLite::Statement q(d->db, "PRAGMA wal_checkpoint(TRUNCATE)");
            q.executeStep();
        } catch (const SQLite::Exception&) {
            // The log then stays as it is, and the path is refused below.
        }
        m_keptAt = currentPathOf(d->device, d->inode);
        d.reset();
    }
    // Only a free path takes the new file: one put there meanwhile is not this store's to
    // overwrite, nor is a log with content that would be read into it.
    if (const QString taken = takenPathFor(m_path); !taken.isEmpty())
        throw StoreFileError(StoreFileError::Case::otherFileAtPath, taken, {}, m_keptAt);
    try {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (const std::error_code error = PrivateFiles::makeFolder(folder))
            throw FileSystemError(folder + QStringLiteral(": ") + systemErrorText(error.value()));
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Taken between the look above and now.
            if (errno == EEXIST)
                throw StoreFileError(StoreFileError::Case::otherFileAtPath, m_path, {}, m_keptAt);
            throw FileSystemError(m_path + QStringLiteral(": ") + systemErrorText(errno));
        }
        ::close(fd);
        auto fresh = std::make_unique<Context>(m_path);
        fresh->open();
        d = std::move(fresh);
    } catch (const StoreFileError&) {
        throw;
    } catch (const std::exception& error) {
        // The failure's own words: the refusal marks them as its details.
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, QString::fromUtf8(error.what()), m_keptAt);
    }
    // Said after the next save that succeeds, should this one fail.
    m_replaced = true;
    m_keptAt.clear();
    synchronize(snapshot, nullptr);
}

void DatabaseWorklogPersistence::write(const WorklogSnapshot& snapshot, const std::set<Date>* changedDays)
{
    // A save into a file that no path names any more would be lost to every later start.
    if (!d || d->movedAway()) {
        replaceStoreFile(snapshot);
        return;
    }
    synchronize(snapshot, changedDays);
}

} // namespace kavel
