#include "ui/export/ReportPdfLayout.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <cmath>

namespace kavel {

QFont ReportPdfParagraph::font(double size, QFont::Weight weight)
{
    // DejaVu Sans holds every letter of the four interface languages; the PDF embeds it.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(size);
    f.setWeight(weight);
    // No ligatures, so that a reader copies "ff" as two letters: any letter spacing turns them off
    // where lines are measured for the screen, and only leaving out the shaping that a script
    // does not need does where they are measured for the PDF itself.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

ReportPdfParagraph::ReportPdfParagraph(const std::vector<Run>& runs, double width, Dashes dashes,
                                       QPaintDevice* device, PdfLineSpacing spacing)
{
    // The runs become one text with its format ranges, then one layout per line-feed piece.
    QString text;
    std::vector<std::pair<qsizetype, QFont>> starts; // start offset of each run and its font
    for (const Run& run : runs) {
        if (run.text.isEmpty())
            continue;
        starts.emplace_back(text.size(), font(run.size, run.weight));
        text += dashes == Dashes::kept ? run.text : QString(run.text).replace(u'\u2013', u'-');
    }
    if (text.isEmpty())
        return;
    const auto fontAt = [&](qsizetype offset) {
        const QFont* f = &starts.front().second;
        for (const auto& [start, runFont] : starts)
            if (start <= offset)
                f = &runFont;
        return *f;
    };

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qsizetype pieceStart = 0;
    while (pieceStart <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pieceStart);
        if (end < 0)
            end = text.size();
        const QString piece = text.mid(pieceStart, end - pieceStart);
        auto layout = std::make_unique<QTextLayout>(piece, fontAt(pieceStart), device);
        QList<QTextLayout::FormatRange> formats;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const qsizetype runStart = starts[i].first;
            const qsizetype runEnd = i + 1 < starts.size() ? starts[i + 1].first : text.size();
            const qsizetype from = std::max(runStart, pieceStart);
            const qsizetype to = std::min(runEnd, end);
            if (to <= from)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(from - pieceStart);
            range.length = int(to - from);
            range.format.setFont(starts[i].second);
            range.format.setForeground(Qt::black);
            formats << range;
        }
        layout->setFormats(formats);
        layout->setTextOption(option);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const bool last = i + 1 == layout->lineCount();
            const double advance = layout->lineAt(i).height() + (last ? spacing.paragraph : spacing.line);
            m_lines.push_back({layout.get(), i, advance});
        }
        m_layouts.push_back(std::move(layout));
        pieceStart = end + 1;
    }
}

double ReportPdfParagraph::heightFrom(qsizetype first) const
{
    if (first >= lineCount())
        return 0;
    double total = 0;
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lineCount(); ++i)
        total += m_lines[std::size_t(i)].advance;
    return std::ceil(total) + 4;
}

qsizetype ReportPdfParagraph::linesFitting(qsizetype first, double frameHeight) const
{
    double used = 0;
    qsizetype n = 0;
    for (qsizetype i = first; i < lineCount(); ++i) {
        // The spacing below a line may fall outside the frame; the glyphs may not.
        const double glyphs = m_lines[std::size_t(i)].layout->lineAt(m_lines[std::size_t(i)].index).height();
        if (used + glyphs > frameHeight)
            break;
        used += m_lines[std::size_t(i)].advance;
        ++n;
    }
    return n;
}

void ReportPdfParagraph::draw(QPainter& painter, QPointF topLeft, qsizetype first, qsizetype count) const
{
    double y = topLeft.y();
    for (qsizetype i = first; i < first + count && i < lineCount(); ++i) {
        const Line& line = m_lines[std::size_t(i)];
        line.layout->lineAt(line.index).draw(&painter, QPointF(topLeft.x(), y));
        y += line.advance;
    }
}

void setUpA4Points(QPdfWriter& writer)
{
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Point));
    writer.setCreator(QString());
}

void drawPageFooter(QPainter& painter, QPaintDevice& device, int page, QPointF baseline)
{
    // Measured for the page, like the body: measured for the screen, it came out a third larger.
    const ReportPdfParagraph footer({{QStringLiteral("KavelWorklog · ") + QString::number(page), 9}}, 511,
                                    ReportPdfParagraph::Dashes::asHyphens, &device);
    const double ascent = QFontMetricsF(ReportPdfParagraph::font(9, QFont::Normal), &device).ascent();
    footer.draw(painter, QPointF(baseline.x(), baseline.y() - ascent), 0, footer.lineCount());
}

} // namespace kavel
