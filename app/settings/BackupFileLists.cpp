/*
 * Picks backups out of a folder listing by the start of their file names, and words a label's
 * ending from the names too; nothing is kept between calls.
 */
#include "settings/BackupFileLists.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupService.h"

#include <QFileInfo>

#include <algorithm>

namespace kavel {

namespace {

// These match names on disk, so they stay untranslated: a changed prefix would drop existing files
// from their list.
const QString scheduledPrefix = QStringLiteral("Zeitplan-");
const QString dailyPrefix = QStringLiteral("Tag-");
const QString safetyPrefix = QStringLiteral("Vor-Wiederherstellung-");

QStringList beginningWith(const QStringList& backups, const QString& prefix)
{
    QStringList kept;
    for (const QString& path : backups) {
        // Only the file name is tested, so a folder called "Tag-1" in the path does not count.
        if (QFileInfo(path).fileName().startsWith(prefix))
            kept.append(path);
    }
    return kept;
}

} // namespace

QStringList BackupFileLists::scheduled(const QStringList& backups)
{
    return beginningWith(backups, scheduledPrefix);
}

QStringList BackupFileLists::daily(const QStringList& backups)
{
    QStringList days = beginningWith(backups, dailyPrefix);
    // Names compare as text, so newest first holds only while their text order is their date
    // order.
    std::stable_sort(days.begin(), days.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() > QFileInfo(b).fileName();
    });
    return days;
}

QStringList BackupFileLists::safety(const QStringList& backups)
{
    return beginningWith(backups, safetyPrefix);
}

QStringList BackupFileLists::exit(const QStringList& backups)
{
    return beginningWith(backups, BackupService::exitBackupPrefix);
}

QString BackupFileLists::suffix(const QString& fileName)
{
    const QString separator = QStringLiteral(" \u00b7 ");
    if (fileName.startsWith(dailyPrefix))
        return separator + l10n(u"Tagesstand");
    if (fileName.startsWith(scheduledPrefix))
        return separator + (fileName.contains(QStringLiteral("Morgen")) ? l10n(u"Morgens") : l10n(u"Abends"));
    if (fileName.startsWith(BackupService::exitBackupPrefix))
        return separator + l10n(u"Sicherung beim Beenden");
    // Besides the copies before a restore, any name matched by no prefix above ends here.
    return separator + l10n(u"Vorsicherung");
}

} // namespace kavel
