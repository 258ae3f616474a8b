/*
 * Turns a session's report into plain text, then into PDF bytes, then into a checked file, and
 * decides whether a session may be closed. The save path runs text, pdf, file chooser and
 * writeChecked in that order and marks the session exported last, so an exception or a cancelled
 * panel on the way leaves the export marks as they were. The closing guard uses the same path
 * unless the caller brings its own export.
 */
#include "ai/report/AIReportExport.h"

#include "ai/report/AIReportClosePrompt.h"
#include "ai/report/AIReportSession.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"
#include "ui/export/FileChooser.h"
#include "ui/export/ReportFileExport.h"
#include "ui/export/ReportPdfLayout.h"
#include "ui/export/ReportRenderingError.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QUrl>
#include <QUuid>

namespace kavel::AIReportExport {

namespace {

// Page geometry in points; the painter's origin is the top left of the A4 page.
constexpr double pageHeight = 842;
constexpr double marginX = 42;
constexpr double marginY = 52;
constexpr double columnWidth = 595 - 2 * marginX;
// 842 - 2 * 52 = 738 points for the body, which ends at 790; the footer's baseline at 842 - 26 =
// 816 lies below it.
constexpr double columnHeight = pageHeight - 2 * marginY;
constexpr double footerBaseline = 26; // above the page's lower edge
constexpr double bodySize = 11;
constexpr PdfLineSpacing bodySpacing{4, 7};

} // namespace

QString text(const AIReportSession& session)
{
    return text(session.text(), session.context());
}

QString text(const QString& reportText, const std::optional<AIContextSnapshot>& context)
{
    // References are flattened in the report text only; the header lines below are put in front of
    // it as they are.
    const QString body = ReferenceCodec::plainText(reportText);
    if (!context)
        return body;
    const WorklogReport& report = context->report;
    return report.title() + u'\n' + report.period() + u'\n' + l10n(u"Geleistete Arbeit:") + u' '
        + TimelineLogic::durationLabel(report.summary().worked) + u"\n\n" + body;
}

QByteArray pdf(const QString& text)
{
    QByteArray bytes;
    QBuffer sink(&bytes);
    if (!sink.open(QIODevice::WriteOnly))
        throw ReportRenderingError();
    QPdfWriter writer(&sink);
    setUpA4Points(writer);
    QPainter painter(&writer);
    if (!painter.isActive())
        throw ReportRenderingError();

    // Laid out once for the whole text against the writer, so the writer must already be set up in
    // points. The pages below only take successive runs of its lines.
    const ReportPdfParagraph body({{text, bodySize}}, columnWidth, ReportPdfParagraph::Dashes::kept, &writer,
                                  bodySpacing);
    int page = 1;
    qsizetype first = 0;
    for (;;) {
        const qsizetype fitting = body.linesFitting(first, columnHeight);
        // Lines remain but none fits, so the loop would never advance. An empty text with no lines
        // passes this check and still gets its one page with a footer.
        if (fitting < 1 && first < body.lineCount()) {
            painter.end();
            throw ReportRenderingError();
        }
        body.draw(painter, QPointF(marginX, marginY), first, fitting);
        drawPageFooter(painter, writer, page, QPointF(marginX, pageHeight - footerBaseline));
        first += fitting;
        // Tested before newPage, so no blank page follows the last line. With 100 lines and 40 to
        // a page, the pages take 40, 40 and 20.
        if (first >= body.lineCount())
            break;
        writer.newPage();
        ++page;
    }
    // Ending the painter completes the PDF in the buffer, so this comes before the sink is closed
    // and the bytes are returned.
    painter.end();
    sink.close();
    return bytes;
}

std::optional<SavedReportFile> save(AIReportSession& session, FileChooser& chooser)
{
    const QByteArray bytes = pdf(text(session));
    const std::optional<QString> path = chooser.chooseSaveFile(suggestedName(), contentType(ReportFileFormat::pdf));
    if (!path)
        return std::nullopt;
    SavedReportFile saved = writeChecked(*path, bytes);
    session.exported();
    return saved;
}

QString suggestedName()
{
    return QStringLiteral("KavelWorklog-Report.pdf");
}

SavedReportFile writeChecked(const QString& path, const QByteArray& bytes)
{
    ReportFileExport::writeAtomically(path, bytes);
    const QByteArray onDisk = ReportFileExport::readBounded(path, bytes.size());
    if (onDisk != bytes)
        throw FileSystemError(l10n(u"Die gespeicherte Datei %@ stimmt nicht mit dem Bericht überein.", {path}));
    return SavedReportFile{QUuid::createUuid(), QUrl::fromLocalFile(path), onDisk, ReportFileFormat::pdf, false};
}

bool mayClose(AIReportSession& session, AIReportClosePrompt& prompt, FileChooser& chooser, const ExportPDF& exportPDF)
{
    if (!session.dirty() && !session.busy())
        return true;
    // Export is offered only when there is text. A first generation that is still running has
    // none, so the user can only go back or discard.
    switch (prompt.ask(!session.text().isEmpty())) {
    case AIReportClosePrompt::Answer::exportPDF:
        try {
            if (!(exportPDF ? exportPDF(session) : save(session, chooser)))
                return false;
        } catch (const std::exception& error) {
            session.setError(describeExportError(error));
            return false;
        }
        break;
    case AIReportClosePrompt::Answer::discard: break;
    case AIReportClosePrompt::Answer::back: return false;
    }
    // Reached after a discard or a successful export. Whatever a running request still delivers
    // then belongs to an old generation and is dropped.
    session.cancel();
    return true;
}

} // namespace kavel::AIReportExport
