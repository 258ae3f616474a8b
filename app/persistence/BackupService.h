#pragma once

#include "persistence/BackupDocument.h"
#include "persistence/StoreCopy.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

// The role in which the work-log store holds its backup collaborator.
class WorklogBackup {
public:
    // What a backup call kept: nothing (the day's or slot's backup was there already), a backup
    // file, or, for a log whose backup file would pass the size limit, a copy of the store.
    enum class Kept { nothing, file, storeCopy };

    virtual ~WorklogBackup() = default;
    virtual QString directory() const = 0;
    // `spaceToLeave`: bytes of free space the store's own write needs; without room for the
    // backup and that, the backup is not written and the call throws. `copy`: what is kept where
    // the document's file would pass the size limit; without it such a backup throws
    // BackupError::tooLarge.
    virtual Kept saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave = 0,
                           const StoreCopy* copy = nullptr) = 0;
    // Whether saveDaily would find the day's backup written already; a caller may then skip
    // building the document. Without a way to tell, no.
    virtual bool hasDaily(Date) const { return false; }
    virtual Kept saveBeforeRestore(const BackupDocument& document, const StoreCopy* copy = nullptr) = 0;
    virtual Kept saveBeforeReferenceChange(const BackupDocument& document, const StoreCopy* copy = nullptr) = 0;
    // Paths of the folder's backup files, names descending.
    virtual QStringList available() const = 0;
    // When the backup at `path` was made; none for a file that is no backup. Told by the file's
    // first and last bytes (a copy of the store's by its header and modification time), without
    // reading the log; only a file in a shape they cannot tell is read whole. Any thread.
    virtual std::optional<Date> created(const QString& path) const;
};

// Keeps the backup files of one folder: daily, scheduled and safety backups, listing, pruning,
// and the file form of a backup document. Its whole state is the folder's content.
class BackupService : public WorklogBackup {
public:
    static constexpr qint64 maximumFileSize = 33554432; // 32 MiB
    static inline const QString fileExtension = QStringLiteral("kavelworklog");
    // A backup kept as a copy of the store has the name a backup file would have, with this
    // extension in place of the backup's; it is listed, pruned and restored like one.
    static inline const QString storeCopyExtension = QStringLiteral("store");
    // The backup that quitting keeps of changes the store could not save.
    static inline const QString exitBackupPrefix = QStringLiteral("KavelWorklog-Session-Backup-");

    // The bytes free for this user on the volume that holds a folder; none when it cannot tell.
    using FreeSpaceProbe = std::function<std::optional<qint64>(const QString& folder)>;
    // Runs the reading of backup files that pruning has not judged yet, and the pruning that
    // follows it: at once on the caller's thread (the default), or elsewhere.
    using CheckRunner = std::function<void(std::function<void()> task)>;
    // Runs each check on Qt's global thread pool; what fails there waits for the next prune.
    static CheckRunner checkOnThreadPool();

    // Without a probe, the file system is asked.
    explicit BackupService(QString directory, FreeSpaceProbe freeSpace = {}, CheckRunner checks = {});
    ~BackupService() override;

    QString directory() const override { return m_directory; }
    // Writes the day's backup unless it exists, then keeps the newest 7 readable daily backups
    // of today and the days before. A backup is refused with FileSystemError when the volume has
    // no room for it and `spaceToLeave` more.
    Kept saveDaily(const BackupDocument& document, Date now, qint64 spaceToLeave = 0,
                   const StoreCopy* copy = nullptr) override;
    bool hasDaily(Date now) const override;
    // Writes the backup of the day and slot ("Morgen" or "Abend") unless it exists, then keeps
    // the newest 28 readable scheduled backups. Here and in the safety backups, a copy of the
    // store is refused with FileSystemError when it would leave the store's save no room.
    Kept saveScheduled(const BackupDocument& document, Date now, const QString& slot, const StoreCopy* copy = nullptr);
    Kept saveBeforeRestore(const BackupDocument& document, const StoreCopy* copy = nullptr) override;
    Kept saveBeforeReferenceChange(const BackupDocument& document, const StoreCopy* copy = nullptr) override;
    QStringList available() const override;
    // Known without reading for the files this service wrote or has judged as they are now;
    // others as WorklogBackup::created tells, and a file read whole is judged.
    std::optional<Date> created(const QString& path) const override;

    // Validated, pretty-printed JSON with sorted keys; throws BackupError::tooLarge above 32 MiB,
    // found before anything is encoded.
    static QByteArray encode(const BackupDocument& document);
    // Throws BackupError::tooLarge, json::JsonFormatError or the validation's errors.
    static BackupDocument decode(const QByteArray& data);
    // Reads a backup file: a regular file of at most 32 MiB, read with that bound, or a copy of
    // the store (isStoreCopy), which is read as it lies and made, with no calendar, at the moment
    // it was last written.
    static BackupDocument read(const QString& path);
    // Whether a backup file can be restored: read() reads, decodes and validates it whole.
    static bool isIntact(const QString& path);
    // Whether the file at `path` is a backup kept as a copy of the store.
    static bool isStoreCopy(const QString& path);

    // "yyyy-MM-dd" of `now` in the system's time zone.
    static QString dayText(Date now);
    // The file a's position before b in the newest-first order of scheduled backups.
    static bool scheduledOrderLess(const QString& a, const QString& b);

private:
    // Writes the document's file, or where that would pass the size limit and `copy` is given,
    // the copy, under `stem` and the extension of its form; with `spaceToLeave`, only where the
    // volume has room for it and that much more, and a copy always only where the store's next
    // save still finds its room (spaceForStoreSave). Answers the file name written.
    QString keep(const BackupDocument& document, const QString& stem, const StoreCopy* copy,
                 std::optional<qint64> spaceToLeave = std::nullopt);
    void write(const QByteArray& data, const QString& fileName, Date created);
    void writeStoreCopy(const StoreCopy& copy, const QString& fileName);
    static Kept keptAs(const QString& fileName);
    // Keeps the `keep` newest intact generated backups of the prefix dated `today` or before, and
    // the damaged ones newer than the last of them; `written` is the file just written, which
    // counts as one of them and is never deleted. Backups dated after today are kept. Each file
    // is judged once, by name, size and modification time; one not judged yet counts as none of
    // the kept and is kept, and its check and a prune after it go to the check runner.
    void prune(const QString& prefix, std::size_t keep, bool scheduled, const QString& today, const QString& written);

    struct Verdicts;
    // One prune with the verdicts known; the files not judged yet go into `unchecked` when given.
    static void pruneWith(Verdicts& verdicts, const QString& directory, const QString& prefix, std::size_t keep,
                          bool scheduled, const QString& today, const QString& written, QStringList* unchecked);

    QString m_directory;
    FreeSpaceProbe m_freeSpace;
    CheckRunner m_checks;
    std::shared_ptr<Verdicts> m_verdicts;
};

} // namespace kavel
