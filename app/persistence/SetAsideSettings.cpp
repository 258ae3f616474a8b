/*
 * Separates settings whose days WorklogBounds does not hold from the rest and merges them in
 * again. takeFrom moves them out and records the list index of each schedule and view; putInto
 * inserts them by those indexes, and add merges a second set into this one. Both lists stay sorted
 * by index, because putBack relies on ascending places.
 */
#include "persistence/SetAsideSettings.h"

#include "domain/models/WorklogBounds.h"

#include <algorithm>

namespace kavel {

namespace {

bool placeable(const EffectiveWorkSchedule& s)
{
    return WorklogBounds::holdsDay(s.effectiveFrom);
}

// Only a custom period reads its two dates; another period's are left as they are.
bool placeable(const SavedStatisticsView& v)
{
    return v.query.period != StatisticsPeriod::custom ||
           (WorklogBounds::holdsDay(v.query.customStart) && WorklogBounds::holdsDay(v.query.customEnd));
}

// Splits the list in one pass and keeps the order of both halves. The index noted is the one in
// the full list: from A, X, B, Y with X and Y unplaceable, the list keeps A, B and the result is
// (1, X), (3, Y).
template <typename T>
std::vector<std::pair<std::size_t, T>> takeUnplaceable(std::vector<T>& list)
{
    std::vector<std::pair<std::size_t, T>> taken;
    std::vector<T> kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (placeable(list[i]))
            kept.push_back(std::move(list[i]));
        else
            taken.emplace_back(i, std::move(list[i]));
    }
    list = std::move(kept);
    return taken;
}

// Undoes takeUnplaceable: into A, B goes X at 1, giving A, X, B, then Y at 3, giving A, X, B, Y.
// When the list has become shorter than a place, the value goes to the end.
template <typename T>
void putBack(const std::vector<std::pair<std::size_t, T>>& taken, std::vector<T>& list)
{
    // In the order of their places, so that each finds the list as long as it was before it.
    for (const auto& [place, value] : taken)
        list.insert(list.begin() + std::ptrdiff_t(std::min(place, list.size())), value);
}

// One start day starts one schedule.
bool standsFor(const EffectiveWorkSchedule& restored, const EffectiveWorkSchedule& stored)
{
    return restored.effectiveFrom == stored.effectiveFrom;
}

// One id names one view.
bool standsFor(const SavedStatisticsView& restored, const SavedStatisticsView& stored)
{
    return restored.id == stored.id;
}

// The restored values replace the stored ones they stand for, and each of them comes in.
template <typename T>
void addRestored(std::vector<std::pair<std::size_t, T>>& to, const std::vector<std::pair<std::size_t, T>>& from)
{
    std::erase_if(to, [&](const auto& held) {
        return std::any_of(from.begin(), from.end(), [&](const auto& entry) { return standsFor(entry.second, held.second); });
    });
    // The restored entries are appended first and the sort is stable, so at equal places the held
    // entry stays ahead of the restored one.
    to.insert(to.end(), from.begin(), from.end());
    std::stable_sort(to.begin(), to.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

} // namespace

template <typename Settings>
SetAsideSettings SetAsideSettings::takeFrom(Settings& s)
{
    SetAsideSettings aside;
    if (s.dayWorkOverrides) {
        for (auto it = s.dayWorkOverrides->begin(); it != s.dayWorkOverrides->end();) {
            if (WorklogBounds::holdsDay(it->first)) {
                ++it;
            } else {
                aside.dayWorkOverrides.insert(*it);
                // erase returns the next entry, as the erased iterator is no longer valid; the
                // copy into `aside` has to come before it.
                it = s.dayWorkOverrides->erase(it);
            }
        }
    }
    if (s.workSchedules)
        aside.workSchedules = takeUnplaceable(*s.workSchedules);
    if (s.statisticsConfiguration)
        aside.savedViews = takeUnplaceable(s.statisticsConfiguration->savedViews);
    return aside;
}

// The template bodies are visible only here and the header declares these instantiations extern,
// so another settings type needs its own lines in both places.
template SetAsideSettings SetAsideSettings::takeFrom(WorklogSnapshot&);
template SetAsideSettings SetAsideSettings::takeFrom(StoredSnapshotMetadata&);

template <typename Settings>
void SetAsideSettings::putInto(Settings& s) const
{
    // An absent optional is created only when there is something to put in, so that settings
    // without such values stay as they were.
    if (!dayWorkOverrides.empty()) {
        if (!s.dayWorkOverrides)
            s.dayWorkOverrides.emplace();
        // insert leaves an entry already present for the same day untouched: the value in `s` wins
        // over the one set aside.
        s.dayWorkOverrides->insert(dayWorkOverrides.begin(), dayWorkOverrides.end());
    }
    if (!workSchedules.empty()) {
        if (!s.workSchedules)
            s.workSchedules.emplace();
        putBack(workSchedules, *s.workSchedules);
    }
    if (!savedViews.empty()) {
        if (!s.statisticsConfiguration)
            s.statisticsConfiguration.emplace();
        putBack(savedViews, s.statisticsConfiguration->savedViews);
    }
}

template void SetAsideSettings::putInto(WorklogSnapshot&) const;
template void SetAsideSettings::putInto(StoredSnapshotMetadata&) const;

void SetAsideSettings::add(const SetAsideSettings& restored)
{
    // Here the restored value wins, unlike in putInto.
    for (const auto& [day, value] : restored.dayWorkOverrides)
        dayWorkOverrides.insert_or_assign(day, value);
    addRestored(workSchedules, restored.workSchedules);
    addRestored(savedViews, restored.savedViews);
}

} // namespace kavel
