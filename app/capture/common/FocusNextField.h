#pragma once

class QWidget;

namespace kavel {

// Moves the keyboard focus from `widget` to the next field of its window, as Tab does.
void focusNextField(QWidget& widget);

} // namespace kavel
