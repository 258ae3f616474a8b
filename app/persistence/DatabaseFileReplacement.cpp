#include "persistence/DatabaseWorklogContext.h"

#include "foundation/l10n/SystemErrorText.h"
#include "persistence/FileSync.h"
#include "persistence/LeftoverFiles.h"
#include "persistence/PrivateFiles.h"
#include "persistence/ProcessFiles.h"
#include "persistence/SqliteFailureCause.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <SQLiteCpp/Statement.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel {

using DatabaseStore::reading;

namespace {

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

// Removes a replacement that was not finished, with the journal files SQLite made beside it.
void removeUnfinished(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1StringView(suffix));
}

// Gives `from` the name `to` unless a file took it meanwhile; false then. Where the file system
// cannot refuse a rename onto a taken name, a link does, and the old name goes after it.
bool renameToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw FileSystemError(to + QStringLiteral(": ") + systemErrorText(errno));
    if (::link(source.constData(), target.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        throw FileSystemError(to + QStringLiteral(": ") + systemErrorText(errno));
    }
    ::unlink(source.constData());
    return true;
}

} // namespace

void DatabaseWorklogPersistence::replaceStoreFile(const WorklogSnapshot& snapshot)
{
    // The old connection's log goes into the file it belongs to, wherever that lies now, and is
    // emptied: SQLite folds nothing in when it closes a moved file, and a log left at the path
    // would be read as the new store's own. The connection stays open: while it does, the file's
    // device and inode are this store's alone, and it is known again when it comes back.
    if (d) {
        try {
            SQLite::Statement q(d->db, "PRAGMA wal_checkpoint(TRUNCATE)");
            q.executeStep();
        } catch (const SQLite::Exception&) {
            // The log then stays as it is, and the path is refused below.
        }
        m_left = std::move(d);
    }
    if (m_left) {
        // Asked at every try: the file may have moved on since the last one.
        m_keptAt = ProcessFiles::pathOf(ProcessFiles::descriptorOn(m_left->device, m_left->inode));
        if (takeBackLeftFile()) {
            synchronize(snapshot, nullptr);
            return;
        }
    }
    // Only a free path takes the new file: one put there meanwhile is not this store's to
    // overwrite, nor is a log with content that would be read into it.
    if (const QString taken = takenPathFor(m_path); !taken.isEmpty())
        throw StoreFileError(StoreFileError::Case::otherFileAtPath, taken, {}, m_keptAt);
    // The new file holds the log alone: what the file that went keeps set aside stays there, and
    // that file is held open, so that the banner names it wherever it goes next. A file with no
    // name left took its rows along.
    std::optional<SetAsideEntries> aside = m_setAsideInPrevious;
    bool holdLeft = false;
    if (std::optional<SetAsideEntries> left = m_left ? m_left->setAsideEntries(m_keptAt, true) : std::nullopt) {
        aside = m_keptAt.isEmpty() ? std::nullopt : std::move(left);
        holdLeft = aside.has_value();
    }
    std::unique_ptr<ProcessFiles::HeldFile> held;
    try {
        held = writeReplacement(snapshot, holdLeft);
    } catch (const StoreFileError&) {
        throw;
    } catch (const SQLite::Exception& error) {
        const std::optional<QString> cause = sqliteFailureCause(error);
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, cause.value_or(QString::fromUtf8(error.what())),
                             m_keptAt);
    } catch (const std::exception& error) {
        // The failure's own words: the refusal marks them as its details.
        throw StoreFileError(StoreFileError::Case::movedAway, m_path, QString::fromUtf8(error.what()), m_keptAt);
    }
    if (held || !aside)
        m_previousFile = std::move(held);
    m_setAsideInPrevious = std::move(aside);
    m_replaced = ReplacedStoreFile{m_path, std::exchange(m_keptAt, {})};
}

bool DatabaseWorklogPersistence::takeBackLeftFile()
{
    if (!m_left->isFileAt(m_path))
        return false;
    // A new connection by the path, so that its journal lies beside the file wherever the old
    // one's went. It reads and writes nothing until the file it opened is known to be the one that
    // went: the path may name another file by now. The old connection keeps that file's inode its
    // own meanwhile, and goes before the new one reads, so that no two journals serve one file.
    std::unique_ptr<Context> back;
    try {
        back = std::make_unique<Context>(m_path, false);
    } catch (const SQLite::Exception&) {
        // Gone again from the path.
        return false;
    }
    if (!back->opened(*m_left))
        return false;
    m_left.reset();
    reading(m_path, [&] { back->open(); });
    d = std::move(back);
    m_keptAt.clear();
    return true;
}

// Closing a descriptor drops every lock this process holds on its file, SQLite's included: SQLite
// keeps its own descriptors open while one of its connections holds a lock, but knows nothing of
// ours. A file with no lock on it looks unused to other programs, whose SQLite then folds its log
// in and removes the log and its index while this connection still writes into them. So no
// descriptor of ours on a store file closes while a connection of ours has it open.
std::unique_ptr<ProcessFiles::HeldFile> DatabaseWorklogPersistence::writeReplacement(const WorklogSnapshot& snapshot,
                                                                                     bool holdLeft)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (const std::error_code error = PrivateFiles::makeFolder(folder))
        throw FileSystemError(folder + QStringLiteral(": ") + systemErrorText(error.value()));
    // The whole log goes into a file of its own name first, which then takes the path in one
    // step: a kill or a failure on the way leaves the path as it was, never a store without the
    // log that the next start would show empty.
    // What the new file holds set aside, as its building found it: the banner names it from the start.
    std::int64_t asideRows = 0;
    std::int64_t asideSuppressions = 0;
    std::optional<SetAsideSettings> asideSettings;
    // Open until the file has its name: a later start's sweep of such files takes one no process
    // holds open for one left by a kill (LeftoverFiles). Closed after the building connection and
    // before the store's own connection opens the file.
    std::optional<QTemporaryFile> part(std::in_place, LeftoverFiles::storeBuildTemplate(m_path));
    part->setAutoRemove(false);
    if (!part->open())
        throw FileSystemError(part->errorString());
    const QString building = part->fileName();
    try {
        d = std::make_unique<Context>(building);
        d->open();
        synchronize(snapshot, nullptr);
        {
            // The log into the file, whole: the rename takes the file alone.
            SQLite::Statement fold(d->db, "PRAGMA wal_checkpoint(TRUNCATE)");
            if (!fold.executeStep() || fold.getColumn(0).getInt() != 0)
                throw FileSystemError(building + QStringLiteral(": ") + systemErrorText(EBUSY));
        }
        asideRows = d->setAsideRows;
        asideSuppressions = d->setAsideSuppressions;
        asideSettings = std::move(d->setAsideSettings);
        d.reset();
        FileSync::syncFile(*part);
        if (!renameToFreeName(building, m_path)) {
            // Taken between the look above and now.
            removeUnfinished(building);
            throw StoreFileError(StoreFileError::Case::otherFileAtPath, m_path, {}, m_keptAt);
        }
        // Its end, not close(), closes the descriptor: a closed QTemporaryFile keeps it to reopen.
        part.reset();
        FileSync::syncFolder(folder);
    } catch (...) {
        d.reset();
        removeUnfinished(building);
        throw;
    }
    // Held from here on, when asked: the descriptor opens while the file that went is still open,
    // so that it is found wherever that lies now, and closes only after it (a later replacement,
    // or the end): never under a live connection.
    std::unique_ptr<ProcessFiles::HeldFile> held;
    if (holdLeft && m_left)
        held = std::make_unique<ProcessFiles::HeldFile>(ProcessFiles::descriptorOn(m_left->device, m_left->inode));
    // The file that went closes before the new one opens: it would remove the journal files of
    // the path it was opened by, which may now be the new file's.
    m_left.reset();
    d = std::make_unique<Context>(m_path);
    d->open();
    d->setAsideRows = asideRows;
    d->setAsideSuppressions = asideSuppressions;
    d->setAsideSettings = std::move(asideSettings);
    return held;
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
