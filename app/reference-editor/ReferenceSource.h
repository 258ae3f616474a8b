#pragma once

#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceColorToken.h"
#include "domain/references/WorklogReference.h"

#include <functional>
#include <optional>

namespace kavel {

// What a reference editor needs of the work log it edits for: the days whose references it
// offers while typing, the colour of a reference, and the action that opens one. Any of them
// may be left empty: no suggestions beyond the create row, no colours, no action.
struct ReferenceSource {
    std::function<const WorklogDays&()> days;
    std::function<std::optional<ReferenceColorToken>(const WorklogReference&)> color;
    std::function<void(const WorklogReference&)> open;
};

} // namespace kavel
