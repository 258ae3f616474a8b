#pragma once

#include "foundation/core/Date.h"

#include <QString>

namespace kavel {

class WorklogStore;

// The date texts of the header, the day bar and the demo bar, in the interface language's locale
// (the demo bar's in "en_US") and the store's time zone.
namespace WindowDates {

// "KW %@ · %@": the ISO week number and week-based year of the selected day.
QString weekTitle(const WorklogStore& store);
// The selected week's Monday to Sunday, each as day and abbreviated month.
QString weekRange(const WorklogStore& store);
// "Heute" on today, else the full weekday name.
QString dayTitle(const WorklogStore& store, Date now);
// Day number and full month name of the selected day.
QString daySubtitle(const WorklogStore& store);
// First to last of the visible dates, each as day and abbreviated month.
QString visibleRange(const WorklogStore& store);
// The demo period's first to last day (its end is exclusive), in "en_US".
QString demoPeriod(const WorklogStore& store);

} // namespace WindowDates

} // namespace kavel
