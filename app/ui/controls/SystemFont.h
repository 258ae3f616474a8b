#pragma once

#include <QFont>

namespace kavel {

// The application font at a size given in layout units. Layout units are logical pixels, the
// same units every padding and frame of the views is given in, so a 12-unit font sits in its
// 10-unit padding as designed whatever the screen's dots per inch.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);
// The same in the monospaced design: identifiers and numbers that line up.
QFont monospacedFont(double size, QFont::Weight weight = QFont::Normal);

} // namespace kavel
