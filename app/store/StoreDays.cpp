/*
 * Each write of a day passes through changing() while m_days still holds the old blocks: the
 * listener hears the key first, then the record of the saved log takes what it needs. Only after
 * that are the blocks replaced or erased and m_blockCount brought into line. Recording starts once
 * rememberSaved() or markSaved() has made a saved log known; until then only the listener is told.
 */
#include "store/StoreDays.h"

#include <algorithm>
#include <numeric>

namespace kavel {

namespace {

std::size_t countBlocks(const WorklogDays& days)
{
    // The typed zero makes the sum a std::size_t; a plain 0 would add up in an int.
    return std::accumulate(days.begin(), days.end(), std::size_t(0),
                           [](std::size_t sum, const auto& day) { return sum + day.second.size(); });
}

// Calls `differing` with each key whose blocks differ between the logs, a key only one has included.
template <typename Differing>
void forEachDifferingDay(const WorklogDays& a, const WorklogDays& b, Differing differing)
{
    auto x = a.cbegin();
    auto y = b.cbegin();
    while (x != a.cend() || y != b.cend()) {
        // With days 1 and 3 in one log and 2 and 3 in the other, this reports 1, then 2, and 3
        // only if its blocks differ.
        if (y == b.cend() || (x != a.cend() && x->first < y->first)) {
            differing(x->first);
            ++x;
        } else if (x == a.cend() || y->first < x->first) {
            differing(y->first);
            ++y;
        } else {
            if (x->second != y->second)
                differing(x->first);
            ++x;
            ++y;
        }
    }
}

} // namespace

void StoreDays::changing(Date key)
{
    if (m_changing)
        m_changing(key);
    if (m_savedKnown)
        m_saved.beforeChange(key, m_days);
}

bool StoreDays::replaceAll(WorklogDays days)
{
    // One walk through both logs finds the days that differ.
    bool differs = false;
    // This has to finish before the move below, since changing() hands the old m_days to the
    // record.
    forEachDifferingDay(m_days, days, [&](Date day) {
        changing(day);
        differs = true;
    });
    m_days = std::move(days);
    m_blockCount = countBlocks(m_days);
    return differs;
}

void StoreDays::replaceDay(Date key, std::vector<TimeBlock> blocks)
{
    changing(key);
    std::vector<TimeBlock>& day = m_days[key];
    // Counted before the move empties `blocks`; a new key starts as an empty list, so it takes
    // nothing off. With 10 blocks in all, a day going from 2 to 3 gives 11.
    m_blockCount = m_blockCount - day.size() + blocks.size();
    day = std::move(blocks);
}

bool StoreDays::eraseBlocks(const std::function<bool(const TimeBlock&)>& picked)
{
    bool erased = false;
    for (auto& [key, blocks] : m_days) {
        // A day with nothing picked is skipped, so it isn't recorded as changed. `picked` runs
        // again in the erase below and must answer the same both times.
        if (std::none_of(blocks.begin(), blocks.end(), picked))
            continue;
        changing(key);
        m_blockCount -= std::erase_if(blocks, picked);
        erased = true;
    }
    return erased;
}

void StoreDays::joinLater(WorklogDays local, WorklogDays stored)
{
    if (m_savedKnown)
        m_saved.join(std::move(stored), m_days, local);
    else
        m_days.merge(local);
    // Counted anew, because days already held don't join and the sizes of the arguments would
    // count them too.
    m_blockCount = countBlocks(m_days);
}

void StoreDays::rememberSaved(WorklogDays saved)
{
    m_saved.reset(std::move(saved), m_days);
    m_savedKnown = true;
}

void StoreDays::markSaved()
{
    m_saved.clear();
    m_savedKnown = true;
}

bool StoreDays::matchSaved()
{
    // Days changed back are dropped first, or they would still count as differing below.
    m_saved.dropSame(m_days);
    return m_savedKnown && m_saved.differingDays() == 0;
}

std::set<Date> StoreDays::changedDays() const
{
    return m_saved.differingKeys();
}

WorklogDays StoreDays::savedDays() const
{
    return m_saved.full(m_days);
}

} // namespace kavel
