/*
 * Turns a snapshot's log and a query into the data that the ranges of one calculation share. Each
 * block's references come from the snapshot's cache or are read here, and from them its project
 * tags and filter result are judged; both passes run in chunks over the days. The index, the names
 * and the dead filter ids follow once those passes are done. Vectors stay aligned with the day's
 * blocks by position, which items relies on when it joins them again.
 */
#include "statistics/engine/StatisticsPreparedLog.h"

#include "domain/references/ReferenceIndex.h"
#include "statistics/engine/StatisticsChunks.h"

#include <algorithm>

namespace kavel {

namespace {

// The days of a map in order, for chunks that each take a stretch of them.
std::vector<WorklogDays::const_iterator> inOrder(const WorklogDays& days)
{
    // Holds iterators, not copies, so the result is usable only while `days` lives and keeps its
    // entries.
    std::vector<WorklogDays::const_iterator> out;
    out.reserve(days.size());
    for (auto it = days.begin(); it != days.end(); ++it)
        out.push_back(it);
    return out;
}

// Whether `read` holds one entry for every block of `days`: a slot filled for other days would
// otherwise be indexed past its ends.
bool fitsDays(const BlockReferences& read, const WorklogDays& days)
{
    // The four-iterator form of equal also fails on a missing or extra day. Only day keys and
    // block counts are compared, not texts: days with 3 and 1 blocks do not fit days with 3 and 2.
    return std::equal(read.days.begin(), read.days.end(), days.begin(), days.end(),
                      [](const auto& r, const auto& d) { return r.first == d.first && r.second.size() == d.second.size(); });
}

} // namespace

std::shared_ptr<const BlockReferences> StatisticsPreparedLog::read(const WorklogDays& days,
                                                                   const StatisticsEngine::Execution& execution)
{
    // Reading the references is the dear part of a calculation; the days are read side by side.
    const std::vector<WorklogDays::const_iterator> order = inOrder(days);
    // One slot per day, made before the chunks start: each chunk writes only to the slots of its
    // own stretch, so no lock is needed and the order of the days is kept.
    std::vector<std::vector<BlockReferences::Block>> read(order.size());
    forEachChunk(execution.pool, order.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t d = begin; d < end && !execution.cancellation.isCancelled(); ++d) {
            std::vector<BlockReferences::Block>& out = read[d];
            out.reserve(order[d]->second.size());
            // The CSV export joins title and note in the same way for an entry without stored
            // references; the two must change together.
            for (const TimeBlock& block : order[d]->second)
                out.push_back(ReferenceCodec::identifiedReferences(QString(block.title + u'\n' + block.note)));
        }
    });
    // A day skipped by cancelling has an empty slot, just like a day without blocks, so a partial
    // result is dropped as a whole.
    if (execution.cancellation.isCancelled())
        return nullptr;
    auto out = std::make_shared<BlockReferences>();
    for (std::size_t d = 0; d < order.size(); ++d)
        out->days.emplace_hint(out->days.end(), order[d]->first, std::move(read[d]));
    return out;
}

StatisticsPreparedLog StatisticsPreparedLog::prepare(const StatisticsSnapshot& snapshot, const StatisticsQuery& query,
                                                     const StatisticsEngine::Execution& execution)
{
    StatisticsPreparedLog log;
    // Without a configuration both tag sets stay empty: no block gets a project, and each project
    // id of the query ends up among the missing ones.
    if (const auto& configuration = snapshot.worklog.statisticsConfiguration) {
        log.projectTags = configuration->projectTagIDs;
        log.meetingTags = configuration->meetingTagIDs;
    }
    const WorklogDays& days = snapshot.worklog.days;
    const auto readDays = [&] { return read(days, execution); };
    log.references = snapshot.references ? snapshot.references->get(readDays) : readDays();
    // References of another shape are replaced for this calculation by a fresh read. A null result
    // skips the test and is dealt with below.
    if (log.references && !fitsDays(*log.references, days))
        log.references = readDays();
    // Cancelled while reading: the tags are set but `days` is empty, so items gives nothing for
    // any day.
    if (!log.references)
        return log;

    const std::vector<WorklogDays::const_iterator> order = inOrder(days);
    std::vector<std::vector<Block>> judged(order.size());
    forEachChunk(execution.pool, order.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t d = begin; d < end && !execution.cancellation.isCancelled(); ++d) {
            const std::vector<TimeBlock>& blocks = order[d]->second;
            // The key is present because the references either passed fitsDays or were just read
            // from these same days; that also keeps index i below within bounds.
            const std::vector<BlockReferences::Block>& dayReferences = log.references->days.at(order[d]->first);
            std::vector<Block>& out = judged[d];
            out.reserve(blocks.size());
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                Block b;
                for (const ReferenceCodec::IdentifiedReference& r : dayReferences[i]) {
                    if (log.projectTags.contains(r.id))
                        b.projects.push_back(r.id);
                }
                std::sort(b.projects.begin(), b.projects.end());
                b.matches = query.matches(dayReferences[i], blocks[i].title, blocks[i].note);
                out.push_back(std::move(b));
            }
        }
    });
    // The judged blocks move into the log only after this test, so `days` holds all days or none.
    if (execution.cancellation.isCancelled())
        return log;
    for (std::size_t d = 0; d < order.size(); ++d)
        log.days.emplace_hint(log.days.end(), order[d]->first, std::move(judged[d]));

    // The index asks back for the references already read, by day and position. The declared
    // return type hands out a reference; plain auto would copy the vector on each call.
    const ReferenceIndex index(days, [&log](Date day, std::size_t i) -> const auto& {
        return log.references->days.at(day)[i];
    });
    log.availableReferences = index.references;
    std::set<QString> known;
    for (const WorklogReference& reference : index.references) {
        const QString id = reference.id();
        known.insert(id);
        log.referenceNames.emplace(id, reference.name); // the first in index order stays
    }

    for (const std::set<QString>* ids : {&query.projectIDs, &query.tagIDs, &query.personIDs}) {
        for (const QString& id : *ids) {
            if (!known.contains(id))
                log.missingReferenceIDs.insert(id);
        }
    }
    // A project id can still occur in the log and yet no longer be configured as a project tag; it
    // then counts as missing too. The set absorbs ids the loop above has already added.
    for (const QString& id : query.projectIDs) {
        if (!log.projectTags.contains(id))
            log.missingReferenceIDs.insert(id);
    }
    // An allocation id starting with "$" is not looked up among the references and is never
    // reported here.
    if (query.allocationID && !query.allocationID->startsWith(u'$') && !known.contains(*query.allocationID))
        log.missingReferenceIDs.insert(*query.allocationID);
    return log;
}

// `blocks` must be the blocks of that day which the log was prepared from, in the same order, as
// they are matched by position. The items point into `blocks` and into this log, so both must
// outlive them.
std::vector<StatisticsDayItem> StatisticsPreparedLog::items(Date day, const std::vector<TimeBlock>& blocks) const
{
    std::vector<StatisticsDayItem> out;
    const auto it = days.find(day);
    // This return also covers a cancelled prepare, where `references` may be null; below it,
    // `days` is filled and the references exist.
    if (it == days.end())
        return out;
    const std::vector<BlockReferences::Block>& read = references->days.at(day);
    out.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = it->second[i];
        out.push_back({&blocks[i], &read[i], &b.projects, b.matches});
    }
    return out;
}

} // namespace kavel
