#pragma once

#include <QFont>

namespace kavel::TimeBlockCardMetrics {

// The inner measures of a day card, shared by its painting and its hit areas: the padding at the
// sides, the move grip's width and the gap after it, and where the title and time begin.
inline constexpr double horizontalPadding = 9;
inline constexpr double handleWidth = 22;
inline constexpr double rowSpacing = 6;
inline constexpr double contentLeft = horizontalPadding + handleWidth + rowSpacing;

// The time's font: 11 points, medium, monospaced where the system has it.
QFont timeFont();

} // namespace kavel::TimeBlockCardMetrics
