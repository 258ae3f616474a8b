#pragma once

#include <QString>

namespace kavel {

// The role of "#" references that the tag setup sheet switches on and off.
enum class StatisticsTagSetup { projects, meetings };

QString toText(StatisticsTagSetup role);
// "Mark tags as projects" or "Choose meeting tags", rendered.
QString title(StatisticsTagSetup role);

} // namespace kavel
