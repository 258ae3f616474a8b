#pragma once

#include "persistence/StoredSnapshotMetadata.h"
#include "persistence/WorklogSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kavel {

// Settings that name a day no calendar places: day overrides of such days, work schedules that
// start on one, saved statistics views whose custom range reaches one. A load takes them out, so
// that one such value neither fails the whole log nor is used for anything, and every save writes
// them back as they were stored.
struct SetAsideSettings {
    std::map<Date, DayWorkOverride> dayWorkOverrides;
    // Each with its place in the stored list, where it goes back.
    std::vector<std::pair<std::size_t, EffectiveWorkSchedule>> workSchedules;
    std::vector<std::pair<std::size_t, SavedStatisticsView>> savedViews;

    // Takes them out of `settings` (a snapshot or the stored metadata).
    template <typename Settings>
    static SetAsideSettings takeFrom(Settings& settings);
    // Puts them back into `settings`, each at its stored place as far as the list reaches.
    template <typename Settings>
    void putInto(Settings& settings) const;
    // Adds a restored backup's values, each in place of the one this holds for the same day: an
    // override's day, a schedule's start, or the same view id.
    void add(const SetAsideSettings& restored);

    bool empty() const { return dayWorkOverrides.empty() && workSchedules.empty() && savedViews.empty(); }
    // What the banner counts as settings, apart from the day records.
    std::int64_t settingsCount() const { return std::int64_t(workSchedules.size() + savedViews.size()); }

    friend bool operator==(const SetAsideSettings&, const SetAsideSettings&) = default;
};

extern template SetAsideSettings SetAsideSettings::takeFrom(WorklogSnapshot&);
extern template SetAsideSettings SetAsideSettings::takeFrom(StoredSnapshotMetadata&);
extern template void SetAsideSettings::putInto(WorklogSnapshot&) const;
extern template void SetAsideSettings::putInto(StoredSnapshotMetadata&) const;

} // namespace kavel
