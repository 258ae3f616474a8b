#include "foundation/core/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>

namespace kavel::unicode {

namespace {

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

char32_t codePointAt(QStringView text, qsizetype& i)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
        i += 2;
        return cp;
    }
    ++i;
    return c;
}

// Below U+0300 (Basic Latin up to the spacing modifier letters) no character combines with
// another: each code unit is a user-perceived character of its own but for a CR LF pair, and
// every such text is in canonical composition. Most titles and names keep to it, and the reference
// index reads every title and note of the log, so these texts skip ICU.
bool belowCombiningMarks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0080; });
}

} // namespace

bool isWhitespace(char32_t c)
{
    // The property's whole list, unchanged since Unicode 6.3: every title and note of the log is
    // trimmed at start, and asking ICU would page in its character data for it.
    if (c <= 0x00A0)
        return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        qsizetype next = begin;
        if (!isWhitespace(codePointAt(text, next)))
            break;
        begin = next;
    }
    while (end > begin) {
        qsizetype start = end - 1;
        if (start > begin && QChar::isLowSurrogate(text[start].unicode()) &&
            QChar::isHighSurrogate(text[start - 1].unicode()))
            --start;
        qsizetype probe = start;
        if (!isWhitespace(codePointAt(text, probe)))
            break;
        end = start;
    }
    return text.sliced(begin, end - begin).toString();
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
            lines.append(text.sliced(start, i - start));
            start = i + 1;
            break;
        default:
            break;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

bool isBlank(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (!isWhitespace(codePointAt(text, i)))
            return false;
    }
    return true;
}

QString nfc(QStringView text)
{
    if (belowCombiningMarks(text))
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* norm = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString src = toIcu(text);
    if (norm->isNormalized(src, status) && U_SUCCESS(status))
        return text.toString();
    status = U_ZERO_ERROR;
    const icu::UnicodeString out = norm->normalize(src, status);
    return U_SUCCESS(status) ? fromIcu(out) : text.toString();
}

QString foldCase(QStringView text)
{
    // Beyond ASCII, full folding changes lengths ("ß" folds to "ss").
    if (isAscii(text))
        return text.toString().toLower();
    icu::UnicodeString s = toIcu(text);
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return fromIcu(s);
}

// Creating a break iterator loads ICU's rules and costs far more than segmenting one title, so
// each thread keeps one, with the text it refers to (an iterator keeps a reference to its text).
struct CharacterSegmenter {
    std::unique_ptr<icu::BreakIterator> iterator;
    icu::UnicodeString text;

    CharacterSegmenter()
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator.reset();
    }
};

CharacterSegmenter& characterSegmenter()
{
    thread_local CharacterSegmenter segmenter;
    return segmenter;
}

QList<qsizetype> graphemeBoundaries(QStringView text)
{
    QList<qsizetype> out;
    if (belowCombiningMarks(text)) {
        out.reserve(text.size() + 1);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i == 0 || text[i - 1] != u'\r' || text[i] != u'\n')
                out.append(i);
        }
        out.append(text.size());
        return out;
    }
    CharacterSegmenter& segmenter = characterSegmenter();
    if (!segmenter.iterator) {
        for (qsizetype i = 0; i <= text.size(); ++i)
            out.append(i);
        return out;
    }
    segmenter.text = toIcu(text);
    segmenter.iterator->setText(segmenter.text);
    for (int32_t p = segmenter.iterator->first(); p != icu::BreakIterator::DONE; p = segmenter.iterator->next())
        out.append(p);
    if (out.isEmpty())
        out.append(0);
    return out;
}

bool isGraphemeBoundary(QStringView text, qsizetype offset)
{
    if (offset < 0 || offset > text.size())
        return false;
    if (offset == 0 || offset == text.size())
        return true;
    const char16_t before = text[offset - 1].unicode();
    const char16_t after = text[offset].unicode();
    if (before < 0x0300 && after < 0x0300)
        return before != u'\r' || after != u'\n';
    CharacterSegmenter& segmenter = characterSegmenter();
    if (!segmenter.iterator)
        return true;
    // A read-only alias: the iterator looks back and ahead only as far as the rules need, so a
    // long text costs no copy.
    segmenter.text.setTo(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    segmenter.iterator->setText(segmenter.text);
    const bool boundary = segmenter.iterator->isBoundary(int32_t(offset));
    // The alias must not outlive the call: the iterator goes back to an empty text of its own.
    segmenter.text = icu::UnicodeString();
    segmenter.iterator->setText(segmenter.text);
    return boundary;
}

QStringList graphemes(QStringView text)
{
    QStringList out;
    const QList<qsizetype> b = graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < b.size(); ++i)
        out.append(text.sliced(b[i], b[i + 1] - b[i]).toString());
    return out;
}

qsizetype graphemeCount(QStringView text)
{
    return graphemeBoundaries(text).size() - 1;
}

QString stripDiacriticsAndFold(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString s = toIcu(text);
    if (U_SUCCESS(status))
        s = nfd->normalize(s, status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < s.length();) {
        const UChar32 c = s.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
    }
    stripped.foldCase(U_FOLD_CASE_DEFAULT);
    return fromIcu(stripped);
}

bool containsIgnoringCaseAndDiacritics(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    return stripDiacriticsAndFold(haystack).contains(stripDiacriticsAndFold(needle));
}

int compareCodePoints(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = codePointAt(a, i);
        const char32_t y = codePointAt(b, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool isDroppedControl(char32_t c)
{
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool lineBreakOrTab = (c >= u'\t' && c <= u'\r') || c == 0x85;
    return control && !lineBreakOrTab;
}

QString isolated(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(0x2068); // FIRST STRONG ISOLATE
    for (const QChar c : text) {
        if (!isDroppedControl(c.unicode()))
            out += c;
    }
    out += QChar(0x2069); // POP DIRECTIONAL ISOLATE
    return out;
}

QString withoutIsolates(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() < 0x2066 || c.unicode() > 0x2069)
            out += c;
    return out;
}

} // namespace kavel::unicode
