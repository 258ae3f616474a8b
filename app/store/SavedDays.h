#pragma once

#include "domain/models/TimeBlock.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

// The days of the log as last saved, held only where they differ from the store's own days: the
// two are the same nearly always, and a long log need not be in memory twice for a save to tell
// what changed. A day the store has no entry for, or an empty one, the saved log has none of; the
// store's own days count in block order, as a snapshot has them.
class SavedDays {
public:
    // `saved` becomes the saved days; what of it equals `current` is let go at once.
    void reset(WorklogDays saved, const WorklogDays& current);
    // The saved days are `current`'s from now on.
    void clear() { m_differing.clear(); }
    // Called before `current`'s day `key` changes: its saved form is kept, once.
    void beforeChange(Date key, const WorklogDays& current);
    // Lets go of the saved days that have become equal to `current`'s again.
    void dropSame(const WorklogDays& current);
    // Whether the saved days are `current`'s, as a snapshot of it would have them.
    bool matches(const WorklogDays& current) const;
    // The saved days in full.
    WorklogDays full(const WorklogDays& current) const;
    // Days that join both logs at once: `stored` the saved log's, `incoming` the store's, which
    // `current` takes in as std::map::merge does (a day it already has stays).
    void join(WorklogDays stored, WorklogDays& current, WorklogDays& incoming);

    // The days held apart.
    std::set<Date> differingKeys() const;
    // How many days are held apart; for tests.
    std::size_t differingDays() const { return m_differing.size(); }

private:
    bool savedHas(Date key, const WorklogDays& current) const;

    // The saved blocks of each day that differs from the store's; none where the saved log has no
    // such day.
    std::map<Date, std::optional<std::vector<TimeBlock>>> m_differing;
};

} // namespace kavel
