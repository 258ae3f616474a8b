#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace kavel {

// One paragraph of the report PDF: styled runs, broken into lines for the text column, so that
// the page flow knows the paragraph's height and how many of its lines fit a frame.
class ReportPdfParagraph {
public:
    struct Run {
        QString text;
        double size = 10.5;
        QFont::Weight weight = QFont::Normal;
    };

    static constexpr double lineSpacing = 3;
    static constexpr double paragraphSpacing = 5;

    // En dashes are drawn as hyphen-minus; a line feed starts a new line of the paragraph.
    ReportPdfParagraph(const std::vector<Run>& runs, double width);

    bool isEmpty() const { return m_lines.empty(); }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    // The paragraph's height as the page flow measures it: all lines, rounded up, plus 4.
    double height() const { return m_height; }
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
    double m_height = 0;
};

} // namespace kavel
