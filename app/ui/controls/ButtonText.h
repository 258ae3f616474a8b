#pragma once

#include <QString>

namespace kavel {

// A button, check box, radio button or menu action reads "&" as the mark of its shortcut letter.
// A text that comes from the user or a file (a name, a title) is shown as it stands: its own "&"
// is written twice, and it gives the control no shortcut.
QString buttonText(QString text);

// What a control that draws its own label shows of such a text: "&&" is one "&", and a single
// "&" only marks the letter after it.
QString shownButtonText(const QString& text);

} // namespace kavel
