/*
 * Breaks a text into a limited number of lines with QTextLayout, the last permitted one being an
 * elided string of all that is left.
 */
#include "ui/controls/LimitedLines.h"

#include <QFontMetrics>
#include <QTextLayout>

namespace kavel {

QStringList limitedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList out;
    QString content = text;
    // QTextLayout ends a line at this separator, not at a newline character.
    content.replace(u'\n', QChar::LineSeparator);
    if (content.isEmpty() || width <= 0 || maxLines <= 0)
        return out;
    const QFontMetrics metrics(font);
    QTextLayout layout(content, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With maxLines 3 and two lines already out, the third takes the whole remainder, its
        // breaks turned into spaces.
        if (out.size() == maxLines - 1) {
            QString rest = content.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            out << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
            break;
        }
        out << content.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    }
    layout.endLayout();
    return out;
}

} // namespace kavel
