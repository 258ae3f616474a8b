#pragma once

#include <QStringView>

namespace kavel::unicode {

// The length (UTF-16) of the first `count` grapheme clusters ("characters") of a text; the
// whole text when it has fewer. Costs in proportion to that prefix, not to the text, so a cap on
// a long outside text stays cheap.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);
// A length never shorter than graphemePrefixLength(text, count), found without the grapheme
// rules in one cheap pass: for a caller that only needs to know how far the prefix may reach.
qsizetype graphemePrefixLengthBound(QStringView text, qsizetype count);

} // namespace kavel::unicode
