#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace kavel {

// Display names of references, keyed by reference id (marker and key name, e.g. "#client a").
using StatisticsReferenceNames = std::map<QString, QString>;

// Counted minutes of one allocation: a project tag's reference id, or one of the two pseudo ids.
struct StatisticsAllocation {
    // Minutes that no project tag claims.
    static inline const QString unassignedID = QStringLiteral("$unassigned");
    // Minutes that more than one project tag claims.
    static inline const QString ambiguousID = QStringLiteral("$ambiguous");

    QString id;
    QString label;
    std::int64_t minutes = 0;

    // The label of an allocation id: the two pseudo ids give their catalogue keys unrendered
    // ("Unassigned", "Shared / ambiguous"; screens render them themselves), a known reference its
    // display name, any other id the id without its marker.
    static QString labelFor(QStringView id, const StatisticsReferenceNames& names);
    // One allocation per entry, labelled by labelFor; in the map's order (callers sort).
    static std::vector<StatisticsAllocation> list(const std::map<QString, std::int64_t>& minutesByID,
                                                  const StatisticsReferenceNames& names);

    friend bool operator==(const StatisticsAllocation&, const StatisticsAllocation&) = default;
};

} // namespace kavel
