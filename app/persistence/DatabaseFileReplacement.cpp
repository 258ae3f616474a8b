#include "persistence/DatabaseWorklogContext.h"

#include "foundation/l10n/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>

#include <SQLiteCpp/Statement.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kavel {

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
        d.reset();
    }
    try {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder))
            throw FileSystemError(QStringLiteral("The folder ") + folder + QStringLiteral(" could not be created."));
        // Only a free path takes the new file: one put there meanwhile is not this store's to
        // overwrite, nor is a log with content that would be read into it.
        const QFileInfo log(m_path + QStringLiteral("-wal"));
        if (log.exists() && (log.size() > 0 || !log.isFile()))
            throw FileSystemError(log.filePath() + QStringLiteral(": ") + systemErrorText(EEXIST));
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            throw FileSystemError(m_path + QStringLiteral(": ") + systemErrorText(errno));
        ::close(fd);
        auto fresh = std::make_unique<Context>(m_path);
        fresh->open();
        d = std::move(fresh);
    } catch (const std::exception& error) {
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, describe(error));
    }
    // Said after the next save that succeeds, should this one fail.
    m_replaced = true;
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
