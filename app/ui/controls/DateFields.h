#pragma once

#include "foundation/l10n/AppLanguage.h"

#include <QDate>
#include <QString>

class QDateEdit;

namespace kavel {

// The display format of a date field: the language's own short numeric form of a day with the
// year in full ("12/18/2020", "18.12.2020"). A named month cannot be typed as digits, and in
// German or French only with its abbreviation's dot; a two-digit year reads as the wrong century.
QString dateFieldFormat(AppLanguage language);

// Shows `day` in the field, in the interface language's format, without a change signal. Setting
// the format, the locale or the date resets the text and the section being typed in, even to the
// value it already holds: a field that already shows them is left alone, or a view that renders
// again while the user types ("2" of "2020", the first digit of "15") would throw the keys away.
void showDateInField(QDateEdit& field, QDate day);

} // namespace kavel
