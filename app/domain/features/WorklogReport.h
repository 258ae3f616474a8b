#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/features/TimeSummary.h"
#include "domain/models/TimeBlock.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kavel {

// One day of a report: its entries and its accounting. Rebuilt whenever needed, so no equality.
struct ReportDay {
    Date date; // the day key
    std::vector<TimeBlock> blocks;
    TimeSummary summary;

    Date id() const { return date; }
};

// A list of days made for reading, printing and export. The labels render in the interface
// language current at the moment they are asked for, with dates in the calendar's time zone.
struct WorklogReport {
    std::vector<ReportDay> days; // ascending dates, as the builder gives them
    bool includeNotes = false;
    // The flattened reference text of the project the report is limited to; none for everything.
    std::optional<QString> projectLabel;
    // A finished title that replaces the derived one.
    std::optional<QString> titleOverride;
    Calendar calendar;

    QString title() const;
    // The first day's date, or "first – last" by position in the list; empty without days.
    QString period() const;
    // The field-by-field total of the days' summaries.
    TimeSummary summary() const;
    // Weekday, day and month in full; the year too when the report's days lie in more than one.
    QString dayLabel(Date date) const;
};

// One search hit.
struct WorklogSearchResult {
    Date day; // the day key of the hit
    TimeBlock block;

    QUuid id() const { return block.id; }
    // The day as day, abbreviated month and year, in `calendar`'s time zone.
    QString dateLabel(const Calendar& calendar) const;
};

// The hits of one search, shared by whoever holds them: a long list is not copied for every
// reader of one answer.
using WorklogSearchResults = QList<WorklogSearchResult>;

} // namespace kavel
