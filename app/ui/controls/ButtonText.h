#pragma once

#include <QString>

namespace kavel {

// A button, check box, radio button or menu action reads "&" as the mark of its shortcut letter.
// A text that comes from the user or a file (a name, a title) is shown as it stands: its own "&"
// is written twice, and it gives the control no shortcut.
QString buttonText(QString text);

} // namespace kavel
