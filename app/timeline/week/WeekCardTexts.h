#pragma once

#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"

#include <QString>

namespace kavel {

// The texts of the week timeline's cards, shared by painting, tooltips and accessibility.
namespace WeekCardTexts {

QString range(std::int64_t start, std::int64_t end);
// The slot card's first line: the range and the length when wide, else the length alone.
QString slotFirstLine(const OpenSlot& slot, double width);
QString slotHelp(const OpenSlot& slot);
QString slotAccessibleName(const OpenSlot& slot);
QString blockTime(const TimeBlock& block, double width);
QString blockHelp(const TimeBlock& block);
QString blockAccessibleName(const TimeBlock& block);

} // namespace WeekCardTexts

} // namespace kavel
