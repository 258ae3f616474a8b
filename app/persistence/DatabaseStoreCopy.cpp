// The store file copied for a backup, and such a copy read back.
#include "persistence/DatabaseMigration.h"
#include "persistence/DatabaseWorklogContext.h"

#include "foundation/l10n/SystemErrorText.h"

#include <SQLiteCpp/Statement.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kavel {

using DatabaseStore::daysOf;
using DatabaseStore::reading;

namespace {

// The copy takes its pages from a store in write-ahead-log mode, and with them the mark in its
// header (bytes 18 and 19, both 2) that makes every later connection open a log and its index
// beside it. The copy holds every page and no log, so the mark of an ordinary database (both 1)
// is what a switch of its journal mode would write; it is set while the copy has no name yet.
void markAsOrdinaryDatabase(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError(path + QStringLiteral(": ") + systemErrorText(errno));
    unsigned char versions[2] = {0, 0};
    const bool read = ::pread(fd, versions, 2, 18) == 2;
    const unsigned char ordinary[2] = {1, 1};
    const bool written = read && (versions[0] != 2 || versions[1] != 2 || ::pwrite(fd, ordinary, 2, 18) == 2);
    const int error = errno;
    ::close(fd);
    if (!written)
        throw FileSystemError(path + QStringLiteral(": ") +
                              (read ? systemErrorText(error) : QStringLiteral("no database header")));
}

} // namespace

std::optional<StoreCopy> DatabaseWorklogPersistence::storeCopy()
{
    if (!d)
        return std::nullopt;
    // What the copy will take: the pages of the committed state, those in the log included.
    const qint64 pages = d->db.execAndGet("PRAGMA page_count").getInt64();
    const qint64 pageSize = d->db.execAndGet("PRAGMA page_size").getInt64();
    return StoreCopy{pages * pageSize, [this](const QString& path) {
                         try {
                             DatabaseMigration::copyDatabase(context().db.getHandle(), path);
                         } catch (const BackupError& error) {
                             // A backup takes over nothing: its failure is the copy's cause alone.
                             if (error.kase() != BackupError::Case::database)
                                 throw;
                             throw FileSystemError(error.message());
                         }
                         markAsOrdinaryDatabase(path);
                     }};
}

WorklogSnapshot DatabaseWorklogPersistence::readStoreCopy(const QString& path)
{
    return reading(path, [&] {
        Context c(path, DatabaseStore::immutableUri(path));
        if (!DatabaseStore::holdsOwnSchema(c.db))
            throw BackupError::invalid();
        const std::vector<StoredTimeBlock> blocks = c.fetchBlocks();
        WorklogSnapshot s;
        if (c.readSettings(s, !blocks.empty()))
            s.days = daysOf(blocks);
        return s;
    });
}

bool DatabaseWorklogPersistence::holdsStoreSchema(const QString& path)
{
    try {
        SQLite::Database db(DatabaseStore::immutableUri(path), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        return DatabaseStore::holdsOwnSchema(db);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kavel
