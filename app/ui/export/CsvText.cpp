#include "ui/export/CsvText.h"

#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

void CsvText::appendCell(QString& out, const QString& text)
{
    // A spreadsheet runs such a cell as a formula; the apostrophe makes it text. The guard reads
    // the trimmed text, but the prefix goes before the untrimmed one. A leading tab or carriage
    // return is guarded as well, since some spreadsheets drop it and read on.
    const auto formulaStart = [](QChar c) { return c == u'=' || c == u'+' || c == u'-' || c == u'@'; };
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    const bool guarded = (first != text.end() && formulaStart(*first)) ||
                         (!text.isEmpty() && (text.front() == u'\t' || text.front() == u'\r'));
    out += u'"';
    if (guarded)
        out += u'\'';
    if (text.contains(u'"'))
        out += QString(text).replace(u'"', QStringLiteral("\"\""));
    else
        out += text;
    out += u'"';
}

void CsvText::cell(const QString& text)
{
    if (m_rowOpen)
        m_text += u';';
    else if (m_anyRow)
        m_text += QStringLiteral("\r\n");
    m_rowOpen = true;
    m_anyRow = true;
    appendCell(m_text, text);
}

QString CsvText::shown(QStringView fileText)
{
    QString out;
    out.reserve(fileText.size() + fileText.size() / 8);
    QString piece; // the cell's text on the current line
    const auto endPiece = [&out, &piece] {
        if (!piece.isEmpty())
            out += unicode::isolated(piece);
        piece.clear();
    };
    bool quoted = false;
    for (qsizetype i = 0; i < fileText.size(); ++i) {
        const QChar c = fileText[i];
        if (c == u'\n' || c == u'\r' || (c == u';' && !quoted)) {
            endPiece();
            out += c;
        } else if (c == u'"' && quoted && i + 1 < fileText.size() && fileText[i + 1] == u'"') {
            piece += QStringLiteral("\"\"");
            ++i;
        } else if (c == u'"') {
            endPiece();
            out += c;
            quoted = !quoted;
        } else {
            piece += c;
        }
    }
    endPiece();
    return out;
}

QByteArray CsvText::bytes() const
{
    return m_text.toUtf8();
}

} // namespace kavel
