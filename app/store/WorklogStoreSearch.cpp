// Finding blocks by the words of their title and note.
#include "store/WorklogStoreSearch.h"

#include "store/WorklogStorePrivate.h"

#include "foundation/core/Unicode.h"
#include "store/WorklogSearchCache.h"
#include "store/WorklogSearchIndex.h"

#include <QLocale>

#include <algorithm>

namespace kavel {

namespace {

QStringList searchTerms(QStringView query)
{
    QStringList terms;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= query.size(); ++i) {
        // White space lies in the Basic Multilingual Plane, so UTF-16 units suffice.
        const bool separator = i == query.size() || unicode::isWhitespace(query[i].unicode());
        if (!separator && start < 0)
            start = i;
        if (separator && start >= 0) {
            // A word of marks alone folds to nothing, which every text contains.
            QString term = unicode::stripDiacriticsAndFold(query.sliced(start, i - start));
            if (!term.isEmpty())
                terms.append(std::move(term));
            start = -1;
        }
    }
    return terms;
}

} // namespace

WorklogSearchResults WorklogStorePrivate::search(const QString& query, WorklogSearchScope scope,
                                                 std::optional<BlockKind> kind, Date now)
{
    WorklogSearchCache::Key key{unicode::trimmed(query), scope,           kind, m_calendar.startOfDay(now),
                                m_referenceFilter,       QLocale().name()};
    if (m_cachedSearch && m_cachedSearch->key == key)
        return m_cachedSearch->results;
    awaitDeferredDays();

    // Weeks run Monday to Sunday here, whatever the user's first weekday.
    std::optional<std::pair<Date, Date>> period;
    const QDate day = m_calendar.localDate(now);
    if (scope == WorklogSearchScope::today)
        period = {m_calendar.startOfDay(day), m_calendar.startOfDay(day.addDays(1))};
    if (scope == WorklogSearchScope::thisWeek) {
        const QDate monday = Calendar::startOfIsoWeek(day);
        period = {m_calendar.startOfDay(monday), m_calendar.startOfDay(monday.addDays(7))};
    }

    WorklogSearchIndex::Query question{searchTerms(key.query), kind, period};
    if (!m_searchIndex)
        m_searchIndex = std::make_shared<WorklogSearchIndex>();
    m_searchIndex->update(m_days.held());

    const std::vector<WorklogSearchIndex::Hit> hits = m_searchIndex->find(question);

    // The answer before this one, over the same log and filters, already holds copies of the
    // blocks both find: a word typed on rarely loses many of them, and often none.
    const WorklogSearchCache* before = nullptr;
    if (m_cachedSearch) {
        WorklogSearchCache::Key other = m_cachedSearch->key;
        other.query = key.query;
        if (other == key)
            before = m_cachedSearch.get();
    }
    if (before && before->hits == hits) {
        m_cachedSearch =
            std::make_shared<const WorklogSearchCache>(WorklogSearchCache{std::move(key), before->results, hits});
        return m_cachedSearch->results;
    }

    WorklogSearchResults results;
    std::vector<WorklogSearchIndex::Hit> kept;
    results.reserve(qsizetype(hits.size()));
    kept.reserve(hits.size());
    std::size_t earlier = 0;
    // The hits come day by day, later days first: the day before the last one found is usually the
    // next, or a few days before it; a day further back is looked up.
    auto held = m_days.held().end();
    for (const WorklogSearchIndex::Hit& hit : hits) {
        if (before) {
            const std::vector<WorklogSearchIndex::Hit>& known = before->hits;
            while (earlier < known.size() && WorklogSearchIndex::precedes(known[earlier], hit))
                ++earlier;
            if (earlier < known.size() && known[earlier] == hit) {
                results.append(before->results[qsizetype(earlier)]);
                kept.push_back(hit);
                continue;
            }
        }
        // Until a day is held there is nothing to step back from.
        if (held != m_days.held().end()) {
            for (int step = 0; held != m_days.held().begin() && step < 4 && hit.day < held->first; ++step)
                --held;
        }
        if (held == m_days.held().end() || !(held->first == hit.day))
            held = m_days.held().find(hit.day);
        const TimeBlock& block = held->second[hit.position];
        if (m_referenceFilter) {
            const std::vector<WorklogReference>& references = m_searchIndex->references(hit, block);
            if (std::find(references.begin(), references.end(), *m_referenceFilter) == references.end())
                continue;
        }
        results.append({hit.day, block});
        kept.push_back(hit);
    }

    m_cachedSearch =
        std::make_shared<const WorklogSearchCache>(WorklogSearchCache{std::move(key), results, std::move(kept)});
    return results;
}

// --- The facet

const std::optional<WorklogReference>& WorklogStoreSearch::referenceFilter() const
{
    return d.referenceFilter();
}

void WorklogStoreSearch::setReferenceFilter(std::optional<WorklogReference> reference)
{
    d.setReferenceFilter(std::move(reference));
}

WorklogSearchResults WorklogStoreSearch::search(const QString& query, WorklogSearchScope scope,
                                                std::optional<BlockKind> kind, Date now)
{
    return d.search(query, scope, kind, now);
}

WorklogStoreSearch storeSearch(WorklogStore& store)
{
    return WorklogStoreSearch(storeData(store));
}

const WorklogStoreSearch storeSearch(const WorklogStore& store)
{
    return WorklogStoreSearch(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
