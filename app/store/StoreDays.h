#pragma once

#include "domain/models/TimeBlock.h"
#include "store/SavedDays.h"

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace kavel {

// The days of the store's log and the record of what changed in them since the last save. Every
// write of a day goes through here and is recorded as it is made, so that a save writes the days
// that changed without comparing the log with the saved one, and the listener (the search) hears
// of every day before it changes.
class StoreDays {
public:
    explicit StoreDays(std::function<void(Date)> changing) : m_changing(std::move(changing)) {}

    // What is held now: a long log's later days only once they are taken in (see joinLater).
    const WorklogDays& held() const { return m_days; }
    // The blocks of every day together.
    std::size_t blockCount() const { return m_blockCount; }

    // --- Writes, each recorded
    // The whole log becomes `days`; true when a day differs.
    bool replaceAll(WorklogDays days);
    // One day's list becomes `blocks` as they are; an empty list keeps the day's entry.
    void replaceDay(Date key, std::vector<TimeBlock> blocks);
    // Takes the blocks `picked` chooses out of every day; true when it took any.
    bool eraseBlocks(const std::function<bool(const TimeBlock&)>& picked);
    // The days a long log reads later join those loaded first as std::map::merge joins them (a
    // day already held stays); `stored`, the same days keyed as stored, join the saved log. No
    // day changes by it.
    void joinLater(WorklogDays local, WorklogDays stored);

    // --- The record
    // `saved`, keyed as it was stored, becomes the saved log; the days where it differs from what
    // is held are what the next save writes.
    void rememberSaved(WorklogDays saved);
    // What is held has just been saved.
    void markSaved();
    // Whether the days equal the saved ones; lets go of the days changed back meanwhile.
    bool matchSaved();
    // The days whose blocks may differ from the saved ones, keys of either log; none is recorded
    // while no saved log is known, when a save writes everything.
    std::set<Date> changedDays() const;
    // The saved log's days in full, each in block order.
    WorklogDays savedDays() const;
    // How many saved days are held apart; for tests.
    std::size_t differingDays() const { return m_saved.differingDays(); }

private:
    void changing(Date key);

    WorklogDays m_days;
    std::size_t m_blockCount = 0;
    // Kept only while `m_savedKnown`.
    SavedDays m_saved;
    bool m_savedKnown = false;
    std::function<void(Date)> m_changing;
};

} // namespace kavel
