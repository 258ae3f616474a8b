#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kavel {

// Plain text as at most `maxLines` lines of `width` in `font`: wrapped at word boundaries, inside
// a word only when the word alone is wider than a line; line breaks in the text end a line. The
// last line holds what is left and ends with an ellipsis when it does not fit, so that no line
// stops in the middle of a word without saying so.
QStringList limitedLines(const QString& text, const QFont& font, int width, int maxLines);

} // namespace kavel
