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
// Read after the name: the slot's length.
QString slotAccessibleDescription(const OpenSlot& slot);
QString blockTime(const TimeBlock& block, double width);
// The title, the range and the status in the interface language, each after " · ".
QString blockHelp(const TimeBlock& block);
// The title and the range; the status follows as the description.
QString blockAccessibleName(const TimeBlock& block);
QString blockAccessibleDescription(const TimeBlock& block);

} // namespace WeekCardTexts

} // namespace kavel
