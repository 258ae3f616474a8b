#pragma once

#include "ui/export/SavedReportFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace kavel {

struct AIContextSnapshot;
class AIReportClosePrompt;
class AIReportSession;
class FileChooser;

// The finished AI report as text, as PDF and as a saved file, and the guard asked before an
// unexported report goes.
namespace AIReportExport {

// The report with references flattened; with a context, after a header of the report's title,
// period and worked time and an empty line.
QString text(const AIReportSession& session);
QString text(const QString& reportText, const std::optional<AIContextSnapshot>& context);

// A4 pages of the text in 11 points, as many lines to a page as fit between margins of 42 points
// left and right and 52 top and bottom, each page with its number in the footer; an empty text
// gives one page with only the footer. Throws ReportRenderingError when the writer does not
// start or a page takes nothing.
QByteArray pdf(const QString& text);

// Renders first (a failure is thrown before any panel), asks `chooser` for "KavelWorklog-Report.pdf",
// writes atomically and reads the file back; only a file equal to what was written marks the
// report exported. None when the user cancelled. Throws the rendering error, the write or read
// error, or a FileSystemError naming a file that does not read back as written.
std::optional<SavedReportFile> save(AIReportSession& session, FileChooser& chooser);
// The file name the panel suggests.
QString suggestedName();
// Writes `bytes` atomically to `path` and reads the file back; the saved file when it is equal to
// what was written. Throws the write or read error, or the FileSystemError of a file that does not
// read back as written. Touches no session, so that it may run off the GUI thread.
SavedReportFile writeChecked(const QString& path, const QByteArray& bytes);

// Whether the caller may go on (close, generate anew, edit elsewhere). A report that is neither
// dirty nor busy goes without asking; otherwise `prompt` asks. Going back keeps everything; an
// export that fails (its message into the session's error) or is cancelled keeps it too;
// discarding, or a successful export, cancels the running request and lets the caller go on.
// The export is `exportPDF` (a window's, which sets the file off its thread) or, without one, save.
using ExportPDF = std::function<std::optional<SavedReportFile>(AIReportSession&)>;
bool mayClose(AIReportSession& session, AIReportClosePrompt& prompt, FileChooser& chooser,
              const ExportPDF& exportPDF = {});

} // namespace AIReportExport

} // namespace kavel
