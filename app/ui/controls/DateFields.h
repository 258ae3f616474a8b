#pragma once

#include <QDate>

class QDateEdit;

namespace kavel {

// Shows `day` in the field, in the interface language's format, without a change signal. Setting
// the format, the locale or the date resets the text and the section being typed in, even to the
// value it already holds: a field that already shows them is left alone, or a view that renders
// again while the user types ("2" of "2020", the first digit of "15") would throw the keys away.
void showDateInField(QDateEdit& field, QDate day);

} // namespace kavel
