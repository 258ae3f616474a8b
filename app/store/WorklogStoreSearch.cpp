// Finding blocks by the words of their title and note.
#include "store/WorklogStore.h"

#include "foundation/core/Unicode.h"
#include "store/WorklogSearchCache.h"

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
            terms.append(unicode::stripDiacriticsAndFold(query.sliced(start, i - start)));
            start = -1;
        }
    }
    return terms;
}

} // namespace

std::vector<WorklogSearchResult> WorklogStore::search(const QString& query, WorklogSearchScope scope,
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

    const QStringList terms = searchTerms(key.query);
    if (!m_searchTexts)
        m_searchTexts = std::make_shared<WorklogSearchTexts>();
    qsizetype blockCount = 0;
    for (const auto& [dayKey, blocks] : m_days)
        blockCount += qsizetype(blocks.size());
    m_searchTexts->trim(blockCount);

    const auto inPeriod = [&](Date dayKey) { return !period || (period->first <= dayKey && dayKey < period->second); };
    std::vector<WorklogSearchResult> results;
    for (const auto& [dayKey, blocks] : m_days) {
        if (!inPeriod(dayKey))
            continue;
        for (const TimeBlock& block : blocks) {
            if (kind && block.kind != *kind)
                continue;
            if (m_referenceFilter) {
                const std::vector<WorklogReference>& references = m_searchTexts->references(dayKey, block);
                if (std::find(references.begin(), references.end(), *m_referenceFilter) == references.end())
                    continue;
            }
            if (!terms.isEmpty()) {
                const QString& text = m_searchTexts->folded(dayKey, block);
                if (!std::all_of(terms.begin(), terms.end(), [&](const QString& t) { return text.contains(t); }))
                    continue;
            }
            results.push_back({dayKey, block});
        }
    }
    std::sort(results.begin(), results.end(), [](const WorklogSearchResult& a, const WorklogSearchResult& b) {
        if (!(a.day == b.day))
            return b.day < a.day;
        return blockOrderLess(a.block, b.block);
    });

    m_cachedSearch = std::make_shared<const WorklogSearchCache>(WorklogSearchCache{std::move(key), results});
    return results;
}

} // namespace kavel
