#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPdfWriter;

namespace kavel {

// The space below a wrapped line, and below the last line of a paragraph, in points.
struct PdfLineSpacing {
    double line = 3;
    double paragraph = 5;
};

// One paragraph of the report PDF: styled runs, broken into lines for the text column, so that
// the page flow knows the paragraph's height and how many of its lines fit a frame.
class ReportPdfParagraph {
public:
    struct Run {
        QString text;
        double size = 10.5;
        QFont::Weight weight = QFont::Normal;
    };

    // The report draws en dashes as hyphen-minus; other documents keep them.
    enum class Dashes { asHyphens, kept };

    // A line feed starts a new line of the paragraph. Lines are measured for `device` (the
    // screen when none), so that a point of the font is a point of that device.
    ReportPdfParagraph(const std::vector<Run>& runs, double width, Dashes dashes = Dashes::asHyphens,
                       QPaintDevice* device = nullptr, PdfLineSpacing spacing = {});

    bool isEmpty() const { return m_lines.empty(); }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    // The paragraph's height as the page flow measures it: all lines, rounded up, plus 4.
    double height() const { return heightFrom(0); }
    // The same for the lines from `first` on; 0 when none are left.
    double heightFrom(qsizetype first) const;
    // How many lines from `first` on fit into `frameHeight`.
    qsizetype linesFitting(qsizetype first, double frameHeight) const;
    // Draws lines [first, first + count) with the top of the first at `topLeft`.
    void draw(QPainter& painter, QPointF topLeft, qsizetype first, qsizetype count) const;

    static QFont font(double size, QFont::Weight weight);

private:
    struct Line {
        const QTextLayout* layout;
        int index;
        double advance; // its height with the spacing below it
    };
    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    std::vector<Line> m_lines;
};

// Sets a writer up for the documents' pages: A4 without margins at 72 dots per inch, so that a
// unit of the painter is a PDF point; no creator in the document's information.
void setUpA4Points(QPdfWriter& writer);

// "KavelWorklog · " and the page number in 9 points, one line whose baseline starts at
// `baseline` (painter coordinates, origin at the top left).
void drawPageFooter(QPainter& painter, QPaintDevice& device, int page, QPointF baseline);

} // namespace kavel
