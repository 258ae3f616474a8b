#pragma once

#include <QByteArray>
#include <QString>

namespace kavel {

// The text of a CSV file, one cell after the other: every cell quoted, ";" between cells, CR LF
// between rows (none after the last), UTF-8 after a byte-order mark; cells a spreadsheet would run
// as a formula start with "'". Built in one piece, so that long files need no rows held first.
class CsvText {
public:
    explicit CsvText(qsizetype expectedSize = 0)
    {
        // The byte-order mark leads the text, so that the file is encoded in one piece.
        m_text.reserve(expectedSize + 1);
        m_text += QChar(0xFEFF);
    }

    void cell(const QString& text);
    void endRow() { m_rowOpen = false; }
    // The file: UTF-8 after a byte-order mark.
    QByteArray bytes() const;

    // One cell as the file holds it, guarded and quoted, appended to `out`.
    static void appendCell(QString& out, const QString& text);
    // A CSV file's text as it is shown: each cell's text, line by line, isolated
    // (unicode::isolated), so that a direction control inside a cell ends with it and the cells
    // after it keep their order. Quotes, separators and line breaks stay as the file has them.
    static QString shown(QStringView fileText);

private:
    QString m_text;
    bool m_rowOpen = false;
    bool m_anyRow = false;
};

} // namespace kavel
