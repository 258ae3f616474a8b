/*
 * Keeps the saved log as a set of differences from the current one. A key missing from m_differing
 * means that the saved day equals the current day, so beforeChange has to run before a day is
 * edited, while the old blocks can still be read. Comparisons go through same, which ignores block
 * order in the current day, and full puts the whole saved log together again from both sources.
 */
#include "store/SavedDays.h"

#include <algorithm>

namespace kavel {

namespace {

// A day of `current` as a snapshot has it: none when empty, else in block order.
const std::vector<TimeBlock>* dayOf(const WorklogDays& current, Date key)
{
    const auto day = current.find(key);
    return day == current.end() || day->second.empty() ? nullptr : &day->second;
}

bool inBlockOrder(const std::vector<TimeBlock>& blocks)
{
    return std::is_sorted(blocks.begin(), blocks.end(), blockOrderLess);
}

std::vector<TimeBlock> asSnapshotDay(const std::vector<TimeBlock>& blocks)
{
    std::vector<TimeBlock> day = blocks;
    // The check comes first so that a day already in order is not sorted again.
    if (!inBlockOrder(day))
        sortInBlockOrder(day);
    return day;
}

bool same(const std::optional<std::vector<TimeBlock>>& saved, const std::vector<TimeBlock>* now)
{
    // With either side absent, the two are equal only if both are.
    if (!saved || !now)
        return !saved && !now;
    if (inBlockOrder(*now))
        return *saved == *now;
    return *saved == asSnapshotDay(*now);
}

} // namespace

void SavedDays::reset(WorklogDays saved, const WorklogDays& current)
{
    m_differing.clear();
    for (auto& [key, blocks] : saved) {
        if (!same(blocks, dayOf(current, key)))
            m_differing.emplace(key, std::move(blocks));
    }
    // Moving the blocks out above left the keys of `saved` in place, so contains still answers
    // correctly here.
    for (const auto& [key, blocks] : current) {
        if (!blocks.empty() && !saved.contains(key))
            m_differing.emplace(key, std::nullopt);
    }
}

void SavedDays::beforeChange(Date key, const WorklogDays& current)
{
    // The first saved form wins; a second edit must not replace it with blocks that were already
    // changed.
    if (m_differing.contains(key))
        return;
    const std::vector<TimeBlock>* now = dayOf(current, key);
    m_differing.emplace(key, now ? std::optional(asSnapshotDay(*now)) : std::nullopt);
}

void SavedDays::dropSame(const WorklogDays& current)
{
    std::erase_if(m_differing, [&](const auto& day) { return same(day.second, dayOf(current, day.first)); });
}

bool SavedDays::matches(const WorklogDays& current) const
{
    return std::all_of(m_differing.begin(), m_differing.end(),
                       [&](const auto& day) { return same(day.second, dayOf(current, day.first)); });
}

WorklogDays SavedDays::full(const WorklogDays& current) const
{
    WorklogDays days;
    for (const auto& [key, blocks] : current) {
        // Keys arrive in ascending order, so the hint at the end makes each insertion cheap.
        if (!blocks.empty() && !m_differing.contains(key))
            days.emplace_hint(days.end(), key, asSnapshotDay(blocks));
    }
    for (const auto& [key, blocks] : m_differing) {
        // A day held without blocks exists only in the current log and is left out.
        if (blocks)
            days.emplace(key, *blocks);
    }
    return days;
}

std::set<Date> SavedDays::differingKeys() const
{
    std::set<Date> keys;
    for (const auto& entry : m_differing)
        keys.insert(keys.end(), entry.first);
    return keys;
}

bool SavedDays::savedHas(Date key, const WorklogDays& current) const
{
    const auto differing = m_differing.find(key);
    // A day not held apart is the same in both logs, so the current one answers for it.
    return differing == m_differing.end() ? dayOf(current, key) != nullptr : differing->second.has_value();
}

void SavedDays::join(WorklogDays stored, WorklogDays& current, WorklogDays& incoming)
{
    // The saved log takes in each stored day it has none of; where the store gains a day the saved
    // log has none of, that day now differs.
    for (auto& [key, blocks] : stored) {
        // insert_or_assign is needed because the key may already be there, marked as absent from
        // the saved log.
        if (!savedHas(key, current))
            m_differing.insert_or_assign(key, std::move(blocks));
    }
    // Has to run before the merge: afterwards `current` would already hold the incoming days and
    // none would be marked as new.
    for (const auto& [key, blocks] : incoming) {
        if (!blocks.empty() && !stored.contains(key) && !m_differing.contains(key) && !dayOf(current, key))
            m_differing.emplace(key, std::nullopt);
    }
    current.merge(incoming);
    // A day that joined both logs with equal blocks was recorded above and is let go here.
    dropSame(current);
}

} // namespace kavel
