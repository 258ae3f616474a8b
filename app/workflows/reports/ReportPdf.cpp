// The PDF rendering of the report exporter: styled paragraphs flowed into one column of A4 pages.
#include "workflows/reports/ReportExporter.h"

#include "ui/export/ReportPdfLayout.h"
#include "ui/export/ReportRenderingError.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/l10n/AppLocalization.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace kavel {

namespace {

// Page geometry in PDF points, origin at the bottom left as a PDF states it; drawn through
// toTop(), since the painter's origin is the top left.
constexpr double pageHeight = 842;
constexpr double columnX = 42;
constexpr double columnWidth = 511;
constexpr double textTop = 777;
constexpr double textBottom = 52;
// 777 - 52 = 725 points: the most a page can offer, and the limit that decides whether a paragraph
// can be kept whole.
constexpr double freshRoom = textTop - textBottom;
constexpr double smallestRoom = 24;
constexpr double spaceAfter = 14;
const QRectF accentBar(42, 795, 511, 4);
const QPointF footerOrigin(42, 25);

// Flips a height above the page's bottom edge into a distance from its top: textTop 777 becomes
// 65.
double toTop(double y) { return pageHeight - y; }

using Run = ReportPdfParagraph::Run;

// One entry is one paragraph, its kind and note on lines of their own through the leading line
// feeds, so the page flow keeps them together where they fit a page. Runs given without size and
// weight take the defaults of 10.5 and normal.
std::vector<Run> blockRuns(const TimeBlock& block, bool includeNotes)
{
    std::vector<Run> runs{{ReportExporter::blockLine(block, true), 10.5, QFont::DemiBold}};
    switch (block.kind) {
    case BlockKind::pause: runs.push_back({u'\n' + l10n(u"Pause")}); break;
    case BlockKind::planned: runs.push_back({u'\n' + l10n(u"Geplant")}); break;
    case BlockKind::calendar: runs.push_back({l10n(u"\nKalender · noch zu prüfen")}); break;
    case BlockKind::logged: break;
    }
    const QString note = ReferenceCodec::plainText(block.note);
    if (includeNotes && !note.isEmpty())
        runs.push_back({u'\n' + note});
    return runs;
}

std::vector<std::vector<Run>> paragraphs(const WorklogReport& report)
{
    std::vector<std::vector<Run>> out;
    out.push_back({{QStringLiteral("KavelWorklog · ") + report.title(), 20, QFont::DemiBold}});
    out.push_back({{report.period(), 12}});
    if (report.projectLabel)
        out.push_back({{*report.projectLabel, 12}});
    out.push_back({{ReportExporter::totals(report.summary(), true), 10.5, QFont::Medium}});
    for (const ReportDay& day : report.days) {
        // The day's label and totals form a single paragraph, so a page break does not part them
        // unless they are taller than a page.
        out.push_back(
            {{report.dayLabel(day.date) + u'\n' + ReportExporter::totals(day.summary, true), 12, QFont::DemiBold}});
        for (const TimeBlock& block : day.blocks)
            out.push_back(blockRuns(block, report.includeNotes));
        if (day.blocks.empty())
            out.push_back({{l10n(u"Keine Einträge.")}});
    }
    out.push_back({{l10n(u"Gesamtarbeitszeit zählt jede Minute einmal. Pausen werden abgezogen. Kalenderkopien zählen "
                         u"erst nach Übernahme als Arbeit."),
                    9}});
    return out;
}

// Holds the painter, the page number and the cursor m_y, which counts down from textTop towards
// textBottom. The constructor begins the first page, so callers check active() next, draw, and end
// with finish(), which adds the last footer. Drawing leaves the cursor alone; advance() moves it.
class PageFlow {
public:
    explicit PageFlow(QPdfWriter& writer) : m_writer(writer), m_painter(&writer) { beginPage(); }

    bool active() const { return m_painter.isActive(); }
    // Can be negative, since the gap after a paragraph may reach below the column: a 720 point
    // paragraph on a new page leaves 725 - 734 = -9.
    double room() const { return m_y - textBottom; }
    // The exact comparison holds because beginPage() assigns this very constant and only advance()
    // changes it afterwards.
    bool fresh() const { return m_y == textTop; }

    void newPage()
    {
        // The footer has to be drawn before the writer moves on, or it would land on the following
        // page.
        endPage();
        m_writer.newPage();
        beginPage();
    }
    void finish()
    {
        endPage();
        m_painter.end();
    }
    void drawFrame(const ReportPdfParagraph& paragraph, qsizetype first, qsizetype count)
    {
        paragraph.draw(m_painter, QPointF(columnX, toTop(m_y)), first, count);
    }
    void advance(double by) { m_y -= by; }

private:
    void beginPage()
    {
        m_painter.fillRect(QRectF(accentBar.x(), toTop(accentBar.y() + accentBar.height()), accentBar.width(),
                                  accentBar.height()),
                           QColor::fromRgbF(0.79f, 1.0f, 0.27f, 1.0f));
        m_y = textTop;
    }
    void endPage()
    {
        // The footer's text position is its baseline.
        drawPageFooter(m_painter, m_writer, m_page, QPointF(footerOrigin.x(), toTop(footerOrigin.y())));
        ++m_page;
    }

    QPdfWriter& m_writer;
    QPainter m_painter;
    double m_y = textTop;
    int m_page = 1;
};

} // namespace

// Throws ReportRenderingError when the buffer does not open, the painter does not start, or a
// single line is too tall even for an empty page. The flow is declared after the writer and the
// buffer, so on a throw the painter goes first.
QByteArray ReportExporter::pdf(const WorklogReport& report) const
{
    QByteArray bytes;
    QBuffer sink(&bytes);
    if (!sink.open(QIODevice::WriteOnly))
        throw ReportRenderingError();
    QPdfWriter writer(&sink);
    setUpA4Points(writer);
    PageFlow flow(writer);
    if (!flow.active())
        throw ReportRenderingError();

    for (const std::vector<Run>& runs : paragraphs(report)) {
        const ReportPdfParagraph paragraph(runs, columnWidth);
        const double h = paragraph.height();
        // A paragraph taller than a page starts where the cursor is.
        if (h <= freshRoom && flow.room() < h)
            flow.newPage();
        if (paragraph.isEmpty())
            continue;
        qsizetype first = 0;
        for (;;) {
            // Reached with little room by paragraphs too tall to be moved whole: they are not
            // begun in less than 24 points. A new page has 725, so this cannot repeat.
            if (flow.room() < smallestRoom)
                flow.newPage();
            const double frame = std::min(flow.room(), h);
            qsizetype fitting = paragraph.linesFitting(first, frame);
            // The retry happens at most once per line, because the page it then meets is fresh; if
            // nothing fits there either, the branch below gives up instead of adding pages
            // forever.
            if (fitting == 0 && !flow.fresh()) {
                // A line taller than the room left goes to the next page rather than failing.
                flow.newPage();
                continue;
            }
            if (fitting == 0) {
                flow.finish();
                throw ReportRenderingError();
            }
            flow.drawFrame(paragraph, first, fitting);
            first += fitting;
            if (first < paragraph.lineCount()) {
                flow.newPage();
                continue;
            }
            // A paragraph of 100 points that fits whole moves the cursor by 114.
            flow.advance(frame + spaceAfter);
            break;
        }
    }
    // Ending the painter completes the PDF, so it must come before the buffer is closed and its
    // bytes are returned.
    flow.finish();
    sink.close();
    return bytes;
}

} // namespace kavel
