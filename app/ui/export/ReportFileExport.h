#pragma once

#include "ui/export/ReportFileFormat.h"
#include "ui/export/SavedReportFile.h"

#include "domain/features/WorklogReport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace kavel {

class FileChooser;
class ReportExporting;

// Saves a rendered report as a file and reads it back for the preview.
struct ReportFileExport {
    // Takes the bytes, the suggested file name and the MIME type; may throw; none when it saved nothing.
    using SaveFile = std::function<std::optional<QUrl>(const QByteArray&, const QString&, const QString&)>;

    // Far above any report; a file beyond it is not read back.
    static constexpr qint64 readBackLimit = qint64(512) << 20;

    // "KavelWorklog" (in the practice "KavelWorklog-Practice"), ".", the format's extension.
    static QString suggestedName(ReportFileFormat format, bool practice);

    // Renders with `exporter`, then hands the bytes to `saveFile` or, without one, asks `chooser`
    // for the place and writes there atomically (an existing file stays as it was when the write
    // fails). None when the user cancelled or the saver saved nothing. Throws the rendering, saver,
    // write or read-back error.
    static std::optional<SavedReportFile> save(const WorklogReport& report, ReportFileFormat format, bool practice,
                                               const SaveFile& saveFile, FileChooser& chooser,
                                               const ReportExporting& exporter);

    // The steps of save, for a caller that runs the slow ones off the GUI thread. The rendering
    // with `exporter`; throws its error.
    static QByteArray render(const WorklogReport& report, ReportFileFormat format, const ReportExporting& exporter);
    // The file at `target` as the preview shows it: what is on disk, not what was meant to be
    // written, under a new id. Throws FileSystemError.
    static SavedReportFile readBack(const QUrl& target, ReportFileFormat format, bool practice);

    // Writes through a temporary file beside `path` that replaces it only once complete; throws FileSystemError.
    static void writeAtomically(const QString& path, const QByteArray& data);
    // Reads a regular file, never more than `limit` + 1 bytes (more than `limit` tells the caller it is
    // too large); throws FileSystemError for anything else than a regular file and for read errors.
    static QByteArray readBounded(const QString& path, qint64 limit);
};

} // namespace kavel
