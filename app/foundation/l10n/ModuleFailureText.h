#pragma once

#include <QString>

namespace kavel {

// What a feature says when a module of the program (its audio, the calendar server's reader, the
// local AI runtime) is missing or does not open: in the interface language, that a part of the
// program is missing or damaged and that installing the program again helps, with the loader's
// own words as the detail.
QString moduleFailureText(const QString& loaderMessage);

} // namespace kavel
