#pragma once

#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceColorToken.h"
#include "domain/references/ReferenceIndex.h"
#include "domain/references/WorklogReference.h"

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

// What a reference editor needs of the work log it edits for: the days whose references it
// offers while typing, the colour of a reference, and the action that opens one. Any of them
// may be left empty: no suggestions beyond the create row, no colours, no action.
struct ReferenceSource {
    std::function<const WorklogDays&()> days;
    // An index of those days kept by their owner; when set, suggestions come from it and `days`
    // is not indexed again on every key.
    std::function<std::shared_ptr<const ReferenceIndex>()> index;
    std::function<std::optional<ReferenceColorToken>(const WorklogReference&)> color;
    std::function<void(const WorklogReference&)> open;
};

} // namespace kavel
