#pragma once

#include <QStringView>

namespace kavel::unicode {

// The length (UTF-16) of the first `count` grapheme clusters ("characters") of a text; the
// whole text when it has fewer. Costs in proportion to that prefix, not to the text, so a cap on
// a long outside text stays cheap.
qsizetype graphemePrefixLength(QStringView text, qsizetype count);

} // namespace kavel::unicode
