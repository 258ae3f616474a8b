#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace kavel {

// Where the dictation button stands, in `window`'s coordinates: just above the field's right end,
// else right of the field, below it or left of it, whichever first lies inside the window, over
// no other control (a focusable widget or a text, outside the field and the button itself) and
// across the edge of no container (a box's frame, a panel's border).
// Hemmed in on every side, it stands in the field's own lower right corner; none when the field is
// too small for that too: the button stays away rather than hide a control.
std::optional<QPoint> dictationButtonPlace(const QWidget& window, const QWidget& field, QSize button,
                                           const QWidget* self);

// Qt's stand-ins for the desktop's own dialogs (file, message, input, colour, font, progress):
// the button has no place in them.
bool isSystemDialog(const QWidget& window);

} // namespace kavel
