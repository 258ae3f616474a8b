/*
 * Answers searches from one long byte text in which every block has an entry with its own stretch.
 * dayChanged() only notes a day; update() then marks its old entries dead and appends new ones at
 * the end, and must run before find() so that entries and days agree. find() matches the terms,
 * filters by kind and period, and puts the entries in result order. Dead stretches stay in the
 * text until compact() or rebuild() renumbers the entries, so a hit holds only for the state of
 * the index it came from.
 */
#include "store/WorklogSearchIndex.h"

#include "domain/references/ReferenceCodec.h"
#include "foundation/core/Unicode.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace kavel {

namespace {

// Each UTF-16 unit as UTF-8 writes a code point of its value. Every unit starts with a byte no
// other starts or continues with, so bytes match exactly where the units match.
void appendUnits(std::string& out, QStringView text)
{
    // The euro sign, U+20AC, becomes E2 82 AC. Surrogates are written one by one in three bytes
    // each, so the result is not always valid UTF-8 and serves only for comparing.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

std::string units(QStringView text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    appendUnits(out, text);
    return out;
}

QString foldedText(const TimeBlock& block)
{
    const QString plain = ReferenceCodec::plainText(block.title) + u'\n' + ReferenceCodec::plainText(block.note);
    return unicode::stripDiacriticsAndFold(plain);
}

// Where `term` first occurs in `text` from `from` on.
std::size_t where(std::string_view text, std::string_view term, std::size_t from = 0)
{
    // Without this the unsigned subtraction below would wrap round to a huge length.
    if (from > text.size())
        return std::string_view::npos;
    const void* found = memmem(text.data() + from, text.size() - from, term.data(), term.size());
    return found ? std::size_t(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

// Every hit of the new terms is a hit of the old ones: each old term lies within a new one.
bool narrows(const QStringList& before, const QStringList& now)
{
    // From "ber" to "berlin" narrows, and so does "ab", "c" to "abc"; "berlin" to "ber" doesn't,
    // since blocks missed before may now match.
    return std::all_of(before.begin(), before.end(), [&](const QString& old) {
        return std::any_of(now.begin(), now.end(), [&](const QString& t) { return t.contains(old); });
    });
}

} // namespace

void WorklogSearchIndex::dayChanged(Date day)
{
    // Before the first build nothing needs noting, as rebuild() reads every day.
    if (m_built)
        m_changed.insert(day);
}

void WorklogSearchIndex::update(const WorklogDays& days)
{
    if (!m_built) {
        rebuild(days);
        return;
    }
    const bool changed = !m_changed.empty();
    for (const Date day : m_changed) {
        // The drop comes first because append() overwrites the day's span; the old entries would
        // otherwise stay live with nothing left to find them by. A day gone from the log is only
        // dropped.
        drop(day);
        if (const auto found = days.find(day); found != days.end())
            append(day, found->second);
    }
    m_changed.clear();
    // The remembered matches are entry numbers: some may be dead now, and the appended entries are
    // missing from them.
    if (changed)
        m_lastTerms.reset();
    // Every change of the log names its days; a count that disagrees all the same, after a
    // change that named none too, reads it anew rather than answer from blocks that are gone.
    std::size_t blocks = 0;
    for (const auto& [day, list] : days)
        blocks += list.size();
    if (blocks != m_liveEntries) {
        rebuild(days);
        return;
    }
    if (!changed)
        return;
    const std::size_t appended = m_entries.size() - m_orderedEnd;
    // Dead text may fill a quarter of the whole. With 8000 live blocks, up to 2024 entries may lie
    // past the ordered part, dead ones among them, before the index is packed.
    if (m_deadText > m_text.size() / 4 || appended > 1024 + m_liveEntries / 8)
        compact();
}

void WorklogSearchIndex::rebuild(const WorklogDays& days)
{
    m_text.clear();
    m_entries.clear();
    // There is always one offset more than entries, so entry i ends where i + 1 starts, the last
    // one included.
    m_offsets.assign(1, 0);
    m_references.clear();
    m_days.clear();
    m_liveEntries = 0;
    m_deadText = 0;
    m_changed.clear();
    m_lastTerms.reset();
    for (const auto& [day, blocks] : days)
        append(day, blocks);
    // The map was walked in day order, so all entries so far count as ordered.
    m_orderedEnd = std::uint32_t(m_entries.size());
    m_built = true;
}

void WorklogSearchIndex::append(Date day, const std::vector<TimeBlock>& blocks)
{
    if (blocks.empty())
        return;
    // A day is nearly always stored in block order; the index keeps it so either way.
    std::vector<std::uint32_t> order(blocks.size());
    std::iota(order.begin(), order.end(), 0u);
    // Only the order of the entries is sorted; `position` still points into the stored list. A
    // later block stored ahead of an earlier one gives entries with positions 1, 0. Equal blocks
    // keep their stored order.
    if (!std::is_sorted(blocks.begin(), blocks.end(), blockOrderLess))
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return blockOrderLess(blocks[a], blocks[b]); });
    // Taken before the entries are pushed, so the size is the number of the day's first entry.
    m_days[day] = Span{std::uint32_t(m_entries.size()), std::uint32_t(blocks.size())};
    for (const std::uint32_t position : order) {
        const TimeBlock& block = blocks[position];
        m_entries.push_back(Entry{day, position, block.kind, true});
        appendUnits(m_text, foldedText(block));
        m_text += '\n';
        m_offsets.push_back(m_text.size());
    }
    m_liveEntries += blocks.size();
}

void WorklogSearchIndex::drop(Date day)
{
    const auto found = m_days.find(day);
    if (found == m_days.end())
        return;
    // Text and offsets stay where they are, since removing them would shift all later entries; the
    // entries are marked dead and their bytes counted for compact().
    for (std::uint32_t i = found->second.first; i < found->second.first + found->second.count; ++i) {
        m_entries[i].live = false;
        if (i < m_references.size())
            m_references[i].reset();
        m_deadText += m_offsets[i + 1] - m_offsets[i];
    }
    m_liveEntries -= found->second.count;
    m_days.erase(found);
}

void WorklogSearchIndex::compact()
{
    std::string text;
    text.reserve(m_text.size() - m_deadText);
    std::vector<Entry> entries;
    entries.reserve(m_liveEntries);
    std::vector<std::size_t> offsets{0};
    offsets.reserve(m_liveEntries + 1);
    std::vector<std::shared_ptr<const std::vector<WorklogReference>>> references;
    // Walking the map of days copies live entries alone and puts the appended days back in day
    // order. Within a day the block order is kept.
    for (auto& [day, span] : m_days) {
        const auto first = std::uint32_t(entries.size());
        for (std::uint32_t i = span.first; i < span.first + span.count; ++i) {
            text.append(m_text, m_offsets[i], m_offsets[i + 1] - m_offsets[i]);
            offsets.push_back(text.size());
            entries.push_back(m_entries[i]);
            if (!m_references.empty()) {
                // Grows with the entries so that both keep the same numbers; a block whose
                // references were never read keeps a null pointer.
                references.resize(entries.size());
                if (i < m_references.size())
                    references.back() = std::move(m_references[i]);
            }
        }
        span.first = first;
    }
    m_text = std::move(text);
    m_entries = std::move(entries);
    m_offsets = std::move(offsets);
    m_references = std::move(references);
    m_orderedEnd = std::uint32_t(m_entries.size());
    m_deadText = 0;
    // The entries have new numbers, so remembered matches would point at other blocks.
    m_lastTerms.reset();
}

std::string_view WorklogSearchIndex::textOf(std::uint32_t i) const
{
    // The last byte left out is the line break that append() writes after every block, so the
    // length can't fall below zero even for an empty text.
    return std::string_view(m_text).substr(m_offsets[i], m_offsets[i + 1] - m_offsets[i] - 1);
}

std::vector<std::uint32_t> WorklogSearchIndex::containing(const std::string& term,
                                                          const std::vector<std::uint32_t>* among) const
{
    std::vector<std::uint32_t> out;
    if (among) {
        // `among` comes from an earlier pass, so its entries are live and ascending, and the
        // result stays ascending.
        for (const std::uint32_t i : *among) {
            if (where(textOf(i), term) != std::string_view::npos)
                out.push_back(i);
        }
        return out;
    }
    // One pass over the whole text: after a hit the rest of its block is skipped.
    const std::string_view text(m_text);
    std::uint32_t entry = 0;
    const auto count = std::uint32_t(m_entries.size());
    for (std::size_t at = where(text, term); at != std::string_view::npos && entry < count;
         at = where(text, term, at)) {
        // Moves on to the entry that holds the hit. With offsets 0, 5, 9 a hit at 6 belongs to
        // entry 1; the search goes on at 9, so a second hit in that block doesn't list it twice.
        while (entry + 1 < count && m_offsets[entry + 1] <= at)
            ++entry;
        if (m_entries[entry].live)
            out.push_back(entry);
        at = m_offsets[entry + 1];
        ++entry;
    }
    return out;
}

std::vector<std::uint32_t> WorklogSearchIndex::textMatches(const QStringList& terms)
{
    // Without terms every live block matches; this is neither looked up nor remembered.
    if (terms.isEmpty()) {
        std::vector<std::uint32_t> all;
        all.reserve(m_liveEntries);
        for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].live)
                all.push_back(i);
        }
        return all;
    }
    if (m_lastTerms && *m_lastTerms == terms)
        return m_lastMatches;

    std::vector<std::uint32_t> matches;
    QStringList rest = terms;
    // Typing on ends up here: only the blocks found last time are looked at again.
    if (m_lastTerms && narrows(*m_lastTerms, terms)) {
        matches = m_lastMatches;
        // A term within an old one holds for every block found already.
        const QStringList before = *m_lastTerms;
        // After "meet", the terms "meeting" and "me" leave just "meeting" to check. If the terms
        // were merely reordered, nothing is left and the old matches stand.
        rest.removeIf([&](const QString& t) {
            return std::any_of(before.begin(), before.end(), [&](const QString& old) { return old.contains(t); });
        });
    } else {
        // The longest term over the whole text, likely the rarest; the others over its blocks.
        const auto longest = std::max_element(rest.begin(), rest.end(),
                                              [](const QString& a, const QString& b) { return a.size() < b.size(); });
        // The term is used before it is erased from `rest`, as the iterator ends with it.
        matches = containing(units(*longest), nullptr);
        rest.erase(longest);
    }
    // Each term searches only what the ones before it left, so a block must hold them all.
    for (const QString& term : rest)
        matches = containing(units(term), &matches);
    m_lastTerms = terms;
    m_lastMatches = matches;
    return matches;
}

std::vector<WorklogSearchIndex::Hit> WorklogSearchIndex::find(const Query& query)
{
    std::vector<std::uint32_t> entries = textMatches(query.terms);
    if (query.kind || query.period) {
        std::erase_if(entries, [&](std::uint32_t i) {
            const Entry& e = m_entries[i];
            if (query.kind && e.kind != *query.kind)
                return true;
            // The period's end is left out: a block on the day `second` is removed.
            return query.period && (e.day < query.period->first || !(e.day < query.period->second));
        });
    }
    return inResultOrder(entries);
}

std::vector<WorklogSearchIndex::Hit> WorklogSearchIndex::inResultOrder(const std::vector<std::uint32_t>& entries) const
{
    // Runs of one day, as the entries lie: in day order up to m_orderedEnd, in the order of their
    // changes after it. Each day's entries are in block order already.
    struct Run {
        Date day;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    std::vector<Run> ordered;
    std::vector<Run> appended;
    // `entries` must be ascending, so that a day's entries follow one another. A day's live
    // entries lie in one span, so it gives one run, in one of the two lists.
    for (std::size_t i = 0; i < entries.size();) {
        const Date day = m_entries[entries[i]].day;
        std::size_t j = i + 1;
        while (j < entries.size() && m_entries[entries[j]].day == day)
            ++j;
        (entries[i] < m_orderedEnd ? ordered : appended).push_back({day, i, j});
        i = j;
    }
    // The ordered runs go from early to late, so reversing is enough; the appended ones follow the
    // updates and need sorting. Ordered days 3 and 9 with an appended 5 merge to 9, 5, 3.
    std::reverse(ordered.begin(), ordered.end());
    std::sort(appended.begin(), appended.end(), [](const Run& a, const Run& b) { return b.day < a.day; });
    std::vector<Run> runs(ordered.size() + appended.size());
    std::merge(ordered.begin(), ordered.end(), appended.begin(), appended.end(), runs.begin(),
               [](const Run& a, const Run& b) { return b.day < a.day; });

    std::vector<Hit> hits;
    hits.reserve(entries.size());
    for (const Run& run : runs) {
        for (std::size_t i = run.begin; i < run.end; ++i) {
            const Entry& e = m_entries[entries[i]];
            hits.push_back({e.day, e.position, entries[i]});
        }
    }
    return hits;
}

const std::vector<WorklogReference>& WorklogSearchIndex::references(const Hit& hit, const TimeBlock& block)
{
    // Grown only on demand, so searches that never ask for references don't pay for the list.
    if (m_references.size() < m_entries.size())
        m_references.resize(m_entries.size());
    // `hit` must come from the present state of the index and `block` be the one it names;
    // otherwise references are kept under the wrong entry. They are read from the title and note
    // as stored, not from the folded text.
    std::shared_ptr<const std::vector<WorklogReference>>& known = m_references[hit.entry];
    if (!known)
        known = std::make_shared<const std::vector<WorklogReference>>(
            ReferenceCodec::references(QString(block.title + u'\n' + block.note)));
    return *known;
}

} // namespace kavel
