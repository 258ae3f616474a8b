/*
 * Collects a log's distinct references by walking the days from newest to oldest and keeping the
 * first sighting of each id, then serves name suggestions from that list. The constructor that
 * takes only days delegates to the other with a reader that parses each block on demand, so both
 * give the same order.
 */
#include "domain/references/ReferenceIndex.h"

#include "foundation/core/UuidText.h"
#include "domain/references/ReferenceCodec.h"

#include <QSet>

#include <algorithm>

namespace kavel {

ReferenceIndex::ReferenceIndex(const WorklogDays& days)
    : ReferenceIndex(days, [&days, read = std::vector<ReferenceCodec::IdentifiedReference>()](
                               Date day, std::size_t index) mutable -> const auto& {
          // The result lives in the lambda's own `read` and is overwritten by the next call; the
          // loop in the other constructor finishes with one block before it asks for another.
          const TimeBlock& block = days.at(day)[index];
          read = ReferenceCodec::identifiedReferences(QString(block.title + u'\n' + block.note));
          return read;
      })
{
}

ReferenceIndex::ReferenceIndex(const WorklogDays& days, const BlockReferences& referencesOf)
{
    QSet<QString> seen;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        // Stored positions rather than blocks, because referencesOf is asked by position even
        // after the sort.
        std::vector<std::size_t> blocks;
        blocks.reserve(day->second.size());
        for (std::size_t i = 0; i < day->second.size(); ++i) {
            if (day->second[i].kind != BlockKind::calendar)
                blocks.push_back(i);
        }
        const std::vector<TimeBlock>& all = day->second;
        std::stable_sort(blocks.begin(), blocks.end(), [&all](std::size_t i, std::size_t j) {
            const TimeBlock& a = all[i];
            const TimeBlock& b = all[j];
            if (a.endMinute != b.endMinute)
                return a.endMinute > b.endMinute;
            return uuidTextLess(a.id, b.id);
        });
        for (const std::size_t i : blocks) {
            for (const ReferenceCodec::IdentifiedReference& reference : referencesOf(day->first, i)) {
                if (!seen.contains(reference.id)) {
                    seen.insert(reference.id);
                    references.push_back(reference.reference);
                }
            }
        }
    }
}

std::vector<WorklogReference> ReferenceIndex::suggestions(ReferenceKind kind, QStringView query) const
{
    // Folded the same way as the names, so " AL" finds "Alpha", and a query of white space alone
    // acts as an empty one.
    const QString q = WorklogReference::keyName(query);
    std::vector<WorklogReference> leading;
    std::vector<WorklogReference> inner;
    for (const WorklogReference& reference : references) {
        if (reference.kind != kind)
            continue;
        const QString key = WorklogReference::keyName(reference.name);
        if (key.startsWith(q))
            leading.push_back(reference);
        else if (key.contains(q))
            inner.push_back(reference);
        // Enough references that begin with the query: nothing later can come before them.
        if (leading.size() >= suggestionLimit)
            break;
    }
    // Fills the places left over: with four leading matches and five inner ones, the first two
    // inner ones are added.
    for (WorklogReference& reference : inner) {
        if (leading.size() >= suggestionLimit)
            break;
        leading.push_back(std::move(reference));
    }
    return leading;
}

} // namespace kavel
