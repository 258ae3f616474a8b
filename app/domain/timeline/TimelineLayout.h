#pragma once

#include "domain/models/TimeBlock.h"
#include "domain/timeline/TimelineColumn.h"

#include <QHash>
#include <QUuid>

#include <vector>

namespace kavel {

// Side-by-side columns for the overlapping blocks of one day; knows nothing of points or widths.
class TimelineLayout {
public:
    TimelineLayout() = delete;

    // `blocks` in any order. Blocks chained by overlaps form a group whose members all share the
    // group's column count; columns are reused first-fit, so blocks that only touch share one.
    // Blocks without positive length get no entry; of blocks sharing an id the last laid out wins.
    static QHash<QUuid, TimelineColumn> columns(const std::vector<TimeBlock>& blocks);
};

} // namespace kavel
