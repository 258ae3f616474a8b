#pragma once

#include <QString>

namespace kavel {

// A double as the shortest decimal that reads back to the same value; a whole number keeps
// ".0" ("1762646400.0"). Very large or small magnitudes use an exponent ("1e+16").
QString shortestNumberText(double value);

} // namespace kavel
