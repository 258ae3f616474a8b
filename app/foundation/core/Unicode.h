#pragma once

#include <QString>
#include <QStringList>

namespace kavel::unicode {

// Unicode White_Space property (spaces, tabs, line breaks, NEL, U+2028/2029 ...).
bool isWhitespace(char32_t c);
// Removes White_Space characters from both ends ("white space and line breaks").
QString trimmed(QStringView text);
bool isBlank(QStringView text);
// The lines of a text split at every line break: LF, VT, FF, CR, NEL, U+2028 and U+2029. A CR LF
// pair gives an empty line between them; callers that mean one break replace it first.
QList<QStringView> splitLines(QStringView text);
// Canonical composition (NFC).
QString nfc(QStringView text);
// Full Unicode case folding, independent of the user's locale.
QString foldCase(QStringView text);
// Extended grapheme clusters ("user-perceived characters").
QStringList graphemes(QStringView text);
qsizetype graphemeCount(QStringView text);
// Start offsets (UTF-16) of every grapheme cluster, plus text.size() at the end.
QList<qsizetype> graphemeBoundaries(QStringView text);
// Whether `offset` is one of graphemeBoundaries(text), looking only at the characters around it;
// false outside 0 ... text.size().
bool isGraphemeBoundary(QStringView text, qsizetype offset);
// Case- and diacritic-insensitive containment (NFD, marks removed, case folded).
bool containsIgnoringCaseAndDiacritics(QStringView haystack, QStringView needle);
QString stripDiacriticsAndFold(QStringView text);
// A user's text as it is set among the program's own words, drawn or written: between a
// first-strong isolate and a pop directional isolate, so that a direction control inside it (an
// override, an embedding) ends with it and the words and figures around it keep their order.
// Control characters, which would show as boxes, are left out; tabs and line breaks (LF, VT, FF,
// CR, NEL) stay.
QString isolated(QStringView text);
// A control character that `isolated` leaves out: every one but tabs and line breaks.
bool isDroppedControl(char32_t c);
// The text without its directional isolates (U+2066 to U+2069): what a screen reader is given of
// an isolated text, which it would otherwise read as unknown characters.
QString withoutIsolates(QStringView text);
// Compares Unicode scalar values (UTF-8 byte order), not UTF-16 code units.
int compareCodePoints(QStringView a, QStringView b);
inline bool codePointLess(QStringView a, QStringView b) { return compareCodePoints(a, b) < 0; }

} // namespace kavel::unicode
