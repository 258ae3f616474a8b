#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace kavel {

// Something the user logged recently, offered for quick re-use.
struct RecentActivity {
    QUuid id;              // the logged block it was taken from; also the suggestion's identity
    QString title;         // the block's title, trimmed at both ends
    QString note;          // the block's note, unchanged
    std::int64_t duration = 0; // the block's length in minutes

    // At most `limit` suggestions, best first: the newest day first (days after today's are
    // skipped), within a day the block that ends latest. Only logged blocks that are no linked
    // calendar copy, last at least a minute, have a non-blank title and, on today, started
    // before the current minute. One suggestion per title key: letter case and the spacing
    // inside reference names do not count, the note plays no part.
    static std::vector<RecentActivity> suggestions(const WorklogDays& days, Date now, const Calendar& calendar,
                                                   std::int64_t limit);

    friend bool operator==(const RecentActivity&, const RecentActivity&) = default;
};

} // namespace kavel
