#pragma once

#include "domain/models/TimeBlock.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kavel {

// What a search compares of every block, folded once and kept in one text: each block's title and
// note as plain text without case and diacritics, blocks apart by line breaks. A search term holds
// no white space, so a match never spans two blocks, and one pass over the text finds the blocks of
// a term. Days that change are read again at the next search, not the whole log; a query that only
// grows is answered from the blocks the one before it found.
class WorklogSearchIndex {
public:
    // The blocks of `day` changed, or will before the next search: they are read again then.
    void dayChanged(Date day);

    // Brings the index up to `days`: the changed days, or every day the first time (and should the
    // count of blocks after a change disagree with the log's).
    void update(const WorklogDays& days);

    // Everything a search narrows by, besides the reference filter (which the caller checks on the
    // blocks found, through references()).
    struct Query {
        QStringList terms; // folded, none empty
        std::optional<BlockKind> kind;
        std::optional<std::pair<Date, Date>> period; // [first, second)
    };
    // A block found: its day, and where the day's list holds it.
    struct Hit {
        Date day;
        std::uint32_t position = 0;
        std::uint32_t entry = 0; // for references()

        friend bool operator==(const Hit&, const Hit&) = default;
    };
    // `a` comes before `b` in the order find() gives, both found in one state of the index.
    static bool precedes(const Hit& a, const Hit& b)
    {
        // A day's entries lie together, in block order.
        return b.day < a.day || (a.day == b.day && a.entry < b.entry);
    }
    // The blocks that match, later days first and each day in block order. Valid for the days of
    // the last update().
    std::vector<Hit> find(const Query& query);

    // The references of a found block (its title, a line break and its note), read once.
    const std::vector<WorklogReference>& references(const Hit& hit, const TimeBlock& block);

private:
    struct Entry {
        Date day;
        std::uint32_t position = 0; // in the day's stored list
        BlockKind kind = BlockKind::logged;
        bool live = true;
    };
    // Where a day's entries lie: together, in block order.
    struct Span {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    void rebuild(const WorklogDays& days);
    void append(Date day, const std::vector<TimeBlock>& blocks);
    void drop(Date day);
    void compact();
    // Entry i's text, without the line break after it.
    std::string_view textOf(std::uint32_t i) const;
    // The entries whose text holds `term`, among all or among `among` (in entry order).
    std::vector<std::uint32_t> containing(const std::string& term, const std::vector<std::uint32_t>* among) const;
    std::vector<std::uint32_t> textMatches(const QStringList& terms);
    std::vector<Hit> inResultOrder(const std::vector<std::uint32_t>& entries) const;

    bool m_built = false;
    // The folded texts, each unit written as UTF-8 writes a code point (a surrogate too): half the
    // size of the UTF-16 text for the Latin scripts, and a term's bytes match exactly where its
    // units match.
    std::string m_text;
    std::vector<Entry> m_entries;
    // Where entry i's text starts; one more at the end, where the next would.
    std::vector<std::size_t> m_offsets{0};
    std::vector<std::shared_ptr<const std::vector<WorklogReference>>> m_references; // by entry, as read
    std::map<Date, Span> m_days;
    // Entries before it are in day order; later ones were appended for changed days.
    std::uint32_t m_orderedEnd = 0;
    std::size_t m_liveEntries = 0;
    std::size_t m_deadText = 0;
    std::set<Date> m_changed;

    // The last terms and the entries their text matched; dropped by any change of the index.
    std::optional<QStringList> m_lastTerms;
    std::vector<std::uint32_t> m_lastMatches;
};

} // namespace kavel
