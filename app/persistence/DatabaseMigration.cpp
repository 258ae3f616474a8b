#include "persistence/DatabaseMigration.h"

#include "persistence/BackupError.h"
#include "persistence/DatabaseWorklogPersistence.h"
#include "persistence/FileSync.h"
#include "persistence/PrivateFiles.h"
#include "persistence/SetAsideSettings.h"
#include "persistence/SqliteFailureCause.h"
#include "persistence/WorklogSnapshot.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavel::DatabaseMigration {

namespace {

void makePath(const QString& directory)
{
    if (PrivateFiles::makeFolder(directory))
        throw FileSystemError(QStringLiteral("The folder ") + directory + QStringLiteral(" could not be created."));
}

QString newUuidText()
{
    return uuidText(QUuid::createUuid());
}

// Only a regular file is read: a pipe or a device in its place would block the start or never end.
// Opening does not wait for a writer, and the opened file itself is checked once more, in case
// the name was replaced in between.
QString readPointer(const QString& path)
{
    const auto notRegular = [&path] { return StoreFileError(StoreFileError::Case::pointerNotRegularFile, path); };
    if (!QFileInfo(path).isFile())
        throw notRegular();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileSystemError(path + QStringLiteral(": ") + systemErrorText(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw notRegular();
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw FileSystemError(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileSystemError(file.errorString());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw FileSystemError(QStringLiteral("The file ") + path + QStringLiteral(" is not UTF-8 text."));
    return text;
}

// A plain file copy that only ever shows the complete file under the target name: the bytes go
// to a temporary name in the same folder, which is then renamed into place.
void copyFileIntoPlace(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw FileSystemError(source.errorString());
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(target))
        throw FileSystemError(target.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw FileSystemError(source.errorString());
        if (target.write(chunk) != chunk.size())
            throw FileSystemError(target.errorString());
    }
    // The content reaches the disk before the name does.
    FileSync::syncFile(target);
    if (!target.commit())
        throw FileSystemError(target.errorString());
}

// A rename that has happened stays visible to this run whatever the flush says, so a failure
// here is not reported: the caller has already moved on to the new file, and undoing that
// would leave it on the old one while later starts open the new one.
void syncFolderAfterRename(const QString& folder)
{
    try {
        FileSync::syncFolder(folder);
    } catch (const FileSystemError&) {
    }
}

// A step's failure, followed by its cause where one is known.
QString withCause(const QString& failure, const std::optional<QString>& cause)
{
    return cause ? failure + u' ' + *cause : failure;
}

} // namespace

QString prepare(const QString& directory)
{
    makePath(directory);
    const QDir dir(directory);

    const QString pointerPath = dir.filePath(pointerFileName);
    if (QFileInfo::exists(pointerPath)) {
        const QString name = readPointer(pointerPath);
        if (name.startsWith(restoredPrefix) && name.endsWith(QStringLiteral(".store")) &&
            !name.contains(u'/') && !name.contains(QStringLiteral("..")) && QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
        throw BackupError::invalid();
    }

    const QString current = dir.filePath(currentStoreName);
    if (QFileInfo::exists(current))
        return current;

    const QString legacy = dir.filePath(legacyStoreName);
    if (QFileInfo::exists(legacy)) {
        const QString migrationFolder = dir.filePath(migrationFolderName);
        makePath(migrationFolder);
        const QString copy =
            QDir(migrationFolder).filePath(QStringLiteral("Version-05-") + newUuidText() + QStringLiteral(".store"));
        copyDatabase(legacy, copy);
        FileSync::syncFile(copy);
        FileSync::syncFolder(migrationFolder);
        copyFileIntoPlace(copy, current);
        syncFolderAfterRename(directory);
        return current;
    }
    return current;
}

void copyDatabase(const QString& from, const QString& to)
{
    sqlite3* source = nullptr;
    if (const int opened = sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
        opened != SQLITE_OK) {
        const std::optional<QString> cause = sqliteFailureCause(source, opened);
        if (source)
            sqlite3_close(source);
        throw BackupError::database(withCause(l10n(u"Die ursprüngliche Datenbank ist nicht lesbar."), cause));
    }
    try {
        copyDatabase(source, to);
    } catch (...) {
        sqlite3_close(source);
        throw;
    }
    sqlite3_close(source);
}

void copyDatabase(sqlite3* source, const QString& to)
{
    const auto notCreated = [](const std::optional<QString>& cause) {
        return BackupError::database(withCause(l10n(u"Die Sicherung konnte nicht angelegt werden."), cause));
    };
    if (const std::error_code error = PrivateFiles::createFile(to))
        throw notCreated(systemErrorText(error.value()));
    sqlite3* destination = nullptr;
    if (const int opened = sqlite3_open(QFile::encodeName(to).constData(), &destination); opened != SQLITE_OK) {
        const std::optional<QString> cause = sqliteFailureCause(destination, opened);
        if (destination)
            sqlite3_close(destination);
        throw notCreated(cause);
    }
    // The copy is a new file that nothing reads before it is complete: a journal beside it would
    // only be one more file for a kill to leave behind.
    sqlite3_exec(destination, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        const std::optional<QString> cause = sqliteFailureCause(destination, sqlite3_errcode(destination));
        sqlite3_close(destination);
        throw BackupError::database(withCause(l10n(u"Die Datenbank ist zurzeit nicht verfügbar."), cause));
    }
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    std::optional<QString> cause;
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        // The copy's own failure (a full disk, a folder that is read only) is the destination's;
        // one of reading the store, the source's. A step that stopped short without an error
        // found the store changing under it.
        const int failed = step != SQLITE_DONE && step != SQLITE_OK ? step : finish;
        if (failed == SQLITE_OK)
            cause = l10n(u"Die Datenbank wird gerade verwendet. Bitte erneut versuchen.");
        else if (!(cause = sqliteFailureCause(destination, sqlite3_extended_errcode(destination))))
            cause = sqliteFailureCause(source, failed);
        if (!cause)
            cause = l10n(u"Details: %@", {QString::fromUtf8(sqlite3_errstr(failed))});
    }
    sqlite3_close(destination);
    if (cause)
        throw BackupError::database(*cause);
}

std::unique_ptr<WorklogPersistence> recover(const WorklogSnapshot& snapshot, const QString& directory)
{
    makePath(directory);
    const QDir dir(directory);
    const QString name = restoredPrefix + newUuidText() + QStringLiteral(".store");
    // A folder that takes no new file says so, not SQLite's "unable to open database file".
    if (const std::error_code error = PrivateFiles::createFile(dir.filePath(name)))
        throw FileSystemError(dir.filePath(name) + QStringLiteral(": ") + systemErrorText(error.value()));
    auto persistence = std::make_unique<DatabaseWorklogPersistence>(QStringLiteral("KavelWorklog"), false, dir.filePath(name));
    persistence->restore(snapshot);
    // A load sets aside the settings that name a day no calendar places: the rest reads back.
    WorklogSnapshot placed = snapshot;
    SetAsideSettings::takeFrom(placed);
    const std::optional<WorklogSnapshot> readBack = persistence->load();
    if (!readBack || !(readBack->normalized() == placed.normalized()))
        throw BackupError::invalid();

    // Once the pointer names the new store, no start opens the previous one again: the store
    // file itself (not only its write-ahead log) and its name must be on the disk first. The
    // checkpoint syncs the file it copied the log into; a descriptor of ours opened to sync it
    // would drop the open connection's locks when it closed.
    persistence->checkpoint();
    FileSync::syncFolder(directory);

    QSaveFile pointer(dir.filePath(pointerFileName));
    if (!pointer.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(pointer))
        throw FileSystemError(pointer.errorString());
    const QByteArray bytes = name.toUtf8();
    if (pointer.write(bytes) != bytes.size())
        throw FileSystemError(pointer.errorString());
    FileSync::syncFile(pointer);
    if (!pointer.commit())
        throw FileSystemError(pointer.errorString());
    syncFolderAfterRename(directory);
    return persistence;
}

} // namespace kavel::DatabaseMigration
