#pragma once

#include <QString>

namespace kavel {

// A tooltip that shows `text` as written. Qt reads a tooltip as rich text when it looks like
// markup; only then is the text escaped and marked as rich text, so every other tooltip stays
// the text itself.
QString plainToolTip(const QString& text);

} // namespace kavel
