/*
 * Moves content between markup parts and a QTextDocument, in both directions. insert and
 * insertText write text, tokens and block boundaries at a cursor and keep in the formats what a
 * single document character cannot show. encode, read, markupRange and displayRanges all rest on
 * forEachRun, which pairs document positions with the markup they stand for, so a change to that
 * walk shifts encoding, offsets and range mapping together. Lengths count UTF-16 units, as QString
 * does.
 */
#include "reference-editor/ReferenceDocument.h"

#include "reference-editor/ReferenceAttachment.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kavel::ReferenceDocument {

namespace {

// On a block: the exact line break that starts it. Absent for a line feed.
constexpr int leadingBreakProperty = QTextFormat::UserProperty + 100;

// The characters a document cursor turns into a block boundary; CR LF counts as one break.
qsizetype breakLength(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // In "a\r\nb" the call at index 1 gives 2, so the caller steps over the LF and makes no second
    // block.
    if (c == u'\r')
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    if (c == u'\n' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1)
        return 1;
    return 0;
}

QString leadingBreak(const QTextBlock& block)
{
    const QVariant text = block.blockFormat().property(leadingBreakProperty);
    return text.isValid() ? text.toString() : QStringLiteral("\n");
}

// One piece of the document between two positions: `markup` is what it stands for; `atomic`
// pieces (a token, a line break) are one document character whatever the markup's length.
struct Run {
    int position = 0;
    // Counted in document positions. For a run that is not atomic it equals markup.size(), so
    // displayRanges can turn a markup offset inside the run into a position by plain addition.
    int length = 0;
    QString markup;
    bool atomic = false;
};

// Calls `visit` for each run that overlaps [from, to), cut to that range (atomic runs are
// never cut), in document order.
template <typename Visit> void forEachRun(const QTextDocument& document, int from, int to, Visit visit)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(fragment.position(), from);
            const int end = std::min(fragment.position() + fragment.length(), to);
            if (start >= end)
                continue;
            const QString text = fragment.text().mid(start - fragment.position(), end - start);
            if (!ReferenceAttachment::isToken(fragment.charFormat())) {
                visit(Run{start, end - start, text, false});
                continue;
            }
            // Equal tokens side by side share one fragment; any other character in it is text.
            const QString encoded = ReferenceAttachment::encodedOf(fragment.charFormat());
            for (int i = 0; i < text.size(); ++i) {
                if (text[i] == QChar::ObjectReplacementCharacter)
                    visit(Run{start + i, 1, encoded, true});
                else
                    visit(Run{start + i, 1, QString(text[i]), false});
            }
        }
        const QTextBlock next = block.next();
        // A block's length includes its separator: for "ab" and "cd" the first block has position
        // 0 and length 3, so the separator is at 2. The last block has no next, which keeps the
        // end-of-document mark out of the runs.
        const int separator = block.position() + block.length() - 1;
        if (next.isValid() && separator >= from && separator < to)
            visit(Run{separator, 1, leadingBreak(next), true});
    }
}

void insertBreak(QTextCursor& cursor, QStringView text, const QTextCharFormat& base)
{
    // A fresh format, so that the new block does not take over the break recorded on the block
    // before it. A line feed stays unrecorded because leadingBreak reads absence as one.
    QTextBlockFormat format;
    if (text != u"\n")
        format.setProperty(leadingBreakProperty, text.toString());
    cursor.insertBlock(format, base);
}

} // namespace

void insertText(QTextCursor& cursor, QStringView text, const QTextCharFormat& base)
{
    // start marks the first character not yet inserted: "ab\r\ncd" inserts "ab" at i = 2, then the
    // break, and leaves "cd" from 4 for the tail. Breaks are split out because the cursor would
    // make the block without recording its exact characters.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = breakLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        if (i > start)
            cursor.insertText(text.sliced(start, i - start).toString(), base);
        insertBreak(cursor, text.sliced(i, n), base);
        i += n;
        start = i;
    }
    if (start < text.size())
        cursor.insertText(text.sliced(start).toString(), base);
}

void insert(QTextCursor& cursor, const std::vector<ReferenceCodec::Part>& parts, const QTextCharFormat& base,
            const TokenStyle& style)
{
    for (const ReferenceCodec::Part& part : parts) {
        if (!part.reference) {
            insertText(cursor, part.text, base);
            continue;
        }
        ReferenceAttachment token{*part.reference, part.text, style.font,
                                  style.color ? style.color(*part.reference) : std::nullopt};
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), token.format());
    }
}

int length(const QTextDocument& document)
{
    // characterCount includes the final separator, so an empty document counts 1 and gives 0 here.
    return std::max(0, document.characterCount() - 1);
}

QString encode(const QTextDocument& document, int from, int to)
{
    QString out;
    forEachRun(document, from, to, [&out](const Run& run) { out += run.markup; });
    return out;
}

QString encode(const QTextDocument& document)
{
    return encode(document, 0, length(document));
}

Reading read(const QTextDocument& document)
{
    Reading out;
    const int end = length(document);
    out.offsets.reserve(std::size_t(end) + 1);
    forEachRun(document, 0, end, [&out](const Run& run) {
        // Offsets are taken before the text grows. With "a", a token that reads "@Anna" and "b",
        // they are 0, 1, 6 and the closing 7.
        if (run.atomic) {
            out.offsets.push_back(int(out.text.size()));
            out.text += ReferenceCodec::plainText(run.markup);
            return;
        }
        for (int i = 0; i < run.length; ++i)
            out.offsets.push_back(int(out.text.size()) + i);
        out.text += run.markup;
    });
    out.offsets.push_back(int(out.text.size()));
    return out;
}

TextRange markupRange(const QTextDocument& document, TextRange display)
{
    // A token counts with its whole markup: if one of 20 units follows "ab", display {2, 1}
    // becomes {2, 20} and the caret {3, 0} becomes {22, 0}.
    const auto markupLength = [&document](int from, int to) {
        int n = 0;
        forEachRun(document, from, to, [&n](const Run& run) { n += int(run.markup.size()); });
        return n;
    };
    return {markupLength(0, display.location), markupLength(display.location, display.end())};
}

std::vector<TextRange> displayRanges(const QTextDocument& document, const std::vector<TextRange>& markup)
{
    std::vector<TextRange> out;
    if (markup.empty())
        return out;
    // The markup position where the current run starts. With "ab" and then a token of 20 units,
    // markup {1, 5} gives {1, 1} for the "b" and {2, 1} for the whole token. One range may thus
    // yield several pieces, in document order; an empty range yields none.
    int offset = 0;
    forEachRun(document, 0, length(document), [&](const Run& run) {
        const int runLength = int(run.markup.size());
        for (const TextRange& range : markup) {
            const int start = std::max(range.location, offset);
            const int end = std::min(range.end(), offset + runLength);
            if (start >= end)
                continue;
            if (run.atomic)
                out.push_back({run.position, 1});
            else
                out.push_back({run.position + (start - offset), end - start});
        }
        offset += runLength;
    });
    return out;
}

} // namespace kavel::ReferenceDocument
