/*
 * Picks the form a log's backup takes and writes it: the encoded document if its pretty JSON fits
 * the backup service's size limit, else a copy of a temporary database store the log is first
 * saved to. One predicate makes that choice for the writer and for outside callers alike, so they
 * agree on the form.
 */
#include "KeptBackup.h"

#include "persistence/BackupService.h"
#include "persistence/DatabaseWorklogPersistence.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace kavel::datagen {

bool keptAsStoreCopy(const WorklogSnapshot& log)
{
    return !BackupDocument::make(log, std::nullopt, Date{}).prettyJsonFits(BackupService::maximumFileSize);
}

QString writeKeptBackup(const WorklogSnapshot& log, Date created, const QString& stem)
{
    if (!keptAsStoreCopy(log)) {
        const QString path = stem + u'.' + BackupService::fileExtension;
        QFile file(path);
        const QByteArray data = BackupService::encode(BackupDocument::make(log, std::nullopt, created));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            throw std::runtime_error("cannot write " + path.toStdString());
        return path;
    }
    // Declared before `persistence`, so the folder is removed only after the object using its file
    // is gone.
    const QTemporaryDir store;
    DatabaseWorklogPersistence persistence(QStringLiteral("Bench"), false, store.filePath(QStringLiteral("log.store")));
    persistence.save(log);
    const QString path = stem + u'.' + BackupService::storeCopyExtension;
    persistence.storeCopy()->write(path);
    return path;
}

} // namespace kavel::datagen
