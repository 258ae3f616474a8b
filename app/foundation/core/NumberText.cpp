/*
 * Turns a double into its shortest round-trip decimal text through std::to_chars, after answering
 * NaN and the infinities itself.
 */
#include "foundation/core/NumberText.h"

#include <charconv>
#include <cmath>

namespace kavel {

QString shortestNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // In this range the digits stay few enough for the buffer; 1762646400 comes out without a
    // point and gains ".0" below, while 1e16 becomes "1e+16".
    const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (fixed && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace kavel
