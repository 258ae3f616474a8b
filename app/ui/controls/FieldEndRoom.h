#pragma once

class QWidget;

namespace kavel {

// The room at the end of a text field's lines that a control standing over the field's corner
// takes (the dictation button): the field's text and caret stop before it. A line edit takes it
// as its right text margin, on top of its own; a text view of the reference editor narrows its
// viewport by it. 0: none.
void setFieldEndRoom(QWidget& field, int room);
int fieldEndRoom(const QWidget& field);

} // namespace kavel
