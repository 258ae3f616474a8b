#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceCodec.h"
#include "statistics/model/StatisticsAllocation.h"
#include "statistics/model/StatisticsFilterChip.h"
#include "statistics/model/StatisticsPeriod.h"
#include "statistics/model/StatisticsTimeMode.h"

#include <QJsonObject>

#include <optional>
#include <set>
#include <vector>

namespace kavel {

// A closed range of day starts: both bounds count, the lower is never after the upper.
struct StatisticsDateRange {
    Date lower;
    Date upper;

    friend bool operator==(const StatisticsDateRange&, const StatisticsDateRange&) = default;
};

// Everything the statistics screens show: the period, the filters, the time mode and whether the
// previous period is compared. Id sets hold reference ids (marker and key name, "#client a");
// the allocation may also be one of StatisticsAllocation's two pseudo ids.
struct StatisticsQuery {
    StatisticsPeriod period = StatisticsPeriod::month;
    // Only the days of the two custom dates count, not their times.
    Date customStart;
    Date customEnd;
    std::set<QString> projectIDs;
    std::set<QString> tagIDs;
    std::set<QString> personIDs;
    // Free text looked for in title and note.
    QString search;
    StatisticsTimeMode mode = StatisticsTimeMode::worked;
    bool compare = true;
    std::optional<QString> allocationID;

    // A new query: this month, no filters, worked time, compared; both custom dates at `now`.
    static StatisticsQuery fresh(Date now);

    // The days the period covers. `calendar` gives the zone; weeks run Monday to Sunday.
    // `days` only matters for `all` (its earliest to its latest key). Never fails: whatever
    // cannot be computed gives today ... today.
    StatisticsDateRange dates(Date now, const WorklogDays& days, const Calendar& calendar) const;
    // Whether the block passes the reference filters and the search text; kind, times and the
    // allocation are the calculation's business.
    bool matches(const TimeBlock& block) const;
    // The same test for a block whose references (of its title, a line feed and its note) were
    // read beforehand; the title and note are read again only for a search text.
    bool matches(const std::vector<ReferenceCodec::IdentifiedReference>& references, QStringView title,
                 QStringView note) const;
    // Replaces the old reference id by the new one in every id set and in the allocation.
    void renameReference(const QString& from, const QString& to);
    // The removable chips in display order; names missing from `referenceNames` show the id.
    std::vector<StatisticsFilterChip> filterChips(const StatisticsReferenceNames& referenceNames) const;
    // Drops the filter a chip stands for; a chip that no longer matches changes nothing.
    void removeFilter(const StatisticsFilterChip& chip);
    // Any id filter, a search text as stored (blanks count) or an allocation.
    bool hasFilters() const;

    // "allocationID" is written only when set.
    QJsonObject toJson() const;
    // Every key but "allocationID" is required. Throws json::JsonFormatError.
    static StatisticsQuery fromJson(const QJsonValue& value);

    // Field by field; the search texts compare as canonically equivalent Unicode.
    friend bool operator==(const StatisticsQuery& a, const StatisticsQuery& b);
};

} // namespace kavel
