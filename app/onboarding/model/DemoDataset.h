#pragma once

#include "domain/models/TimeBlock.h"
#include "foundation/core/DateInterval.h"

#include <vector>

namespace kavel {

// A generated example work log: three whole calendar months of days and the quick templates.
struct DemoDataset {
    DateInterval period;
    // Every day of the period has a key; an empty day has an empty list.
    WorklogDays days;
    std::vector<QuickTemplate> templates;

    friend bool operator==(const DemoDataset&, const DemoDataset&) = default;
};

} // namespace kavel
