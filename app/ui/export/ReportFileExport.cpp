/*
 * Turns a report into bytes, gets them onto disk and loads them again for the preview. save runs
 * the steps in order on the calling thread: it renders first, so a rendering error surfaces before
 * a panel opens, then gets a URL from the saver or from the chooser and writeAtomically, and hands
 * that URL to readBack.
 */
#include "ui/export/ReportFileExport.h"

#include "ui/export/FileChooser.h"
#include "ui/export/ReportExporting.h"

#include "persistence/BackupError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavel {

QString ReportFileExport::suggestedName(ReportFileFormat format, bool practice)
{
    return (practice ? QStringLiteral("KavelWorklog-Practice") : QStringLiteral("KavelWorklog")) + u'.' +
           toText(format);
}

std::optional<SavedReportFile> ReportFileExport::save(const WorklogReport& report, ReportFileFormat format,
                                                      bool practice, const SaveFile& saveFile, FileChooser& chooser,
                                                      const ReportExporting& exporter)
{
    const QByteArray bytes = render(report, format, exporter);
    const QString name = suggestedName(format, practice);
    const QString type = contentType(format);

    std::optional<QUrl> target;
    // A given saver replaces both the panel and the write, so the chooser is never asked then.
    if (saveFile) {
        target = saveFile(bytes, name, type);
    } else if (const std::optional<QString> path = chooser.chooseSaveFile(name, type)) {
        writeAtomically(*path, bytes);
        target = QUrl::fromLocalFile(*path);
    }
    if (!target)
        return std::nullopt;
    return readBack(*target, format, practice);
}

QByteArray ReportFileExport::render(const WorklogReport& report, ReportFileFormat format,
                                    const ReportExporting& exporter)
{
    return format == ReportFileFormat::csv ? exporter.csv(report) : exporter.pdf(report);
}

SavedReportFile ReportFileExport::readBack(const QUrl& target, ReportFileFormat format, bool practice)
{
    // The preview shows what is on disk, not what was meant to be written.
    const QString path = target.toLocalFile();
    const QByteArray onDisk = readBounded(path, readBackLimit);
    // readBounded stops one byte past the limit, so a longer result means too large, while a file
    // of exactly 512 MiB still passes.
    if (onDisk.size() > readBackLimit)
        throw FileSystemError(QStringLiteral("File too large: ") + path);
    return SavedReportFile{QUuid::createUuid(), target, onDisk, format, practice};
}

void ReportFileExport::writeAtomically(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileSystemError(file.errorString());
    // A short count fails just like -1. The error text is copied before cancelling, so that the
    // cancel cannot change it.
    if (file.write(data) != data.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        throw FileSystemError(error);
    }
    // Buffered data may fail to reach the disk only here, so a full write alone does not prove
    // success.
    if (!file.commit())
        throw FileSystemError(file.errorString());
}

QByteArray ReportFileExport::readBounded(const QString& path, qint64 limit)
{
    // A FIFO or a device would block or never end; only regular files are read.
    const QFileInfo info(path);
    if (!info.isFile())
        throw FileSystemError(QStringLiteral("Not a regular file: ") + path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(file.errorString());
    // In pieces, so that the memory taken follows what is really there, not the limit.
    QByteArray data;
    while (data.size() <= limit) {
        // Asks for 1 MiB at most, and near the end only for what is left up to limit + 1: with a
        // limit of 10 and 8 bytes held, for 3.
        const QByteArray piece = file.read(std::min<qint64>(limit + 1 - data.size(), 1 << 20));
        // An empty piece can mean an error or the end, so the error is checked first.
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(file.errorString());
        if (piece.isEmpty())
            break;
        data += piece;
    }
    return data;
}

} // namespace kavel
