#pragma once

#include "foundation/core/Calendar.h"
#include "statistics/model/StatisticsQuery.h"

#include <QString>
#include <QStringList>

namespace kavel {

struct StatisticsResult;

// The texts the statistics screens make of ranges and figures, in the interface language. Day
// keys are written in the store calendar's zone, where they were made, so a day never shows as
// its neighbour when the system's zone differs.
namespace StatisticsTexts {

// "Mar 3, 2025 – Mar 9, 2025".
QString dateRange(const StatisticsDateRange& range, const Calendar& calendar);
// "Mar 3–9, 2025" within one month of one year ("Mar 3–3, 2025" for one day); in the other
// languages the locale's interval form ("3.–9. März 2025", one day written once); else dateRange.
QString compactDateRange(const StatisticsDateRange& range, const Calendar& calendar);
// "Mar 5": a day key as abbreviated month and day.
QString monthDay(Date day, const Calendar& calendar);
// "Mar 5, 2026": a day key in the abbreviated date style.
QString abbreviatedDate(Date day, const Calendar& calendar);
// The time of day of an instant in `zone`, written as the tables and the comparison line write a
// minute of the day ("09:10"): one page, one clock.
QString clockTime(Date instant, const QTimeZone& zone);
// The comparison line: the period's range, then, when a comparison was made, the range compared
// with, the part of the period compared when it is shorter, and the minute both stop at.
QStringList comparisonContext(const StatisticsResult& result);
// The worked card's footnote: the change against the previous period.
QString change(const StatisticsResult& result);

} // namespace StatisticsTexts

} // namespace kavel
