#pragma once

#include <QString>
#include <QStringList>

namespace kavel {

// The data pane's lists over the backup folder's files (paths, names descending as the backup
// service lists them), chosen by how the file names begin. Other files of the folder (the copies
// before a reference change, exported files) stand in none.
class BackupFileLists {
public:
    BackupFileLists() = delete;

    // "Zeitplan-": the morning and evening backups, in the folder's order.
    static QStringList scheduled(const QStringList& backups);
    // "Tag-": the day's copies, newest first.
    static QStringList daily(const QStringList& backups);
    // "Vor-Wiederherstellung-": the copies made before a restore.
    static QStringList safety(const QStringList& backups);
    // "KavelWorklog-Session-Backup-": what quitting kept of changes that could not be saved.
    static QStringList exit(const QStringList& backups);

    // What a label adds to a backup's time: " · Tagesstand", " · Morgens", " · Abends",
    // " · Sicherung beim Beenden" or " · Vorsicherung", in the interface language. GUI thread only.
    static QString suffix(const QString& fileName);
};

} // namespace kavel
