#pragma once

#include "domain/references/ReferenceCodec.h"
#include "domain/references/ReferenceColorToken.h"
#include "foundation/core/TextRange.h"

#include <QFont>
#include <QTextCharFormat>

#include <functional>
#include <optional>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace kavel {

// The editor's document and the markup it stands for. Text is text; each token is one object
// character whose format holds its markup; each line break is a block boundary whose block
// remembers the exact break it was read from (CR, CR LF, a paragraph separator), so that
// loading a text and writing it back gives the same characters.
namespace ReferenceDocument {

// How new tokens are made: the editor's font and a reference's colour.
struct TokenStyle {
    QFont font;
    std::function<std::optional<ReferenceColorToken>(const WorklogReference&)> color;
};

// Inserts the parts at the cursor: a reference part as a token that keeps the part's text, a
// literal part as text in `base` (never read as markup).
void insert(QTextCursor& cursor, const std::vector<ReferenceCodec::Part>& parts, const QTextCharFormat& base,
            const TokenStyle& style);
// Literal text at the cursor, in `base`.
void insertText(QTextCursor& cursor, QStringView text, const QTextCharFormat& base);

// The markup of the document positions [from, to).
QString encode(const QTextDocument& document, int from, int to);
QString encode(const QTextDocument& document);
// The number of characters the document holds (no end-of-document mark).
int length(const QTextDocument& document);
// The document as it reads to someone who cannot see it: each token as its marker and name, each
// line break as the break it stands for, and where each document position begins in that text
// (one offset per position and one for the end).
struct Reading {
    QString text;
    std::vector<int> offsets;
};
Reading read(const QTextDocument& document);
// The markup range of a range of document positions.
TextRange markupRange(const QTextDocument& document, TextRange display);
// The document ranges that markup ranges cover; a token or a line break that a range touches
// is covered whole.
std::vector<TextRange> displayRanges(const QTextDocument& document, const std::vector<TextRange>& markup);

} // namespace ReferenceDocument

} // namespace kavel
