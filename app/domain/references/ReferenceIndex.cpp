#include "domain/references/ReferenceIndex.h"

#include "foundation/core/UuidText.h"
#include "domain/references/ReferenceCodec.h"

#include <QSet>

#include <algorithm>

namespace kavel {

ReferenceIndex::ReferenceIndex(const WorklogDays& days)
{
    QSet<QString> seen;
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        std::vector<const TimeBlock*> blocks;
        blocks.reserve(day->second.size());
        for (const TimeBlock& block : day->second) {
            if (block.kind != BlockKind::calendar)
                blocks.push_back(&block);
        }
        std::stable_sort(blocks.begin(), blocks.end(), [](const TimeBlock* a, const TimeBlock* b) {
            if (a->endMinute != b->endMinute)
                return a->endMinute > b->endMinute;
            return uuidTextLess(a->id, b->id);
        });
        for (const TimeBlock* block : blocks) {
            for (WorklogReference& reference : ReferenceCodec::references(QString(block->title + u'\n' + block->note))) {
                const QString id = reference.id();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    references.push_back(std::move(reference));
                }
            }
        }
    }
}

std::vector<WorklogReference> ReferenceIndex::suggestions(ReferenceKind kind, QStringView query) const
{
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
    for (WorklogReference& reference : inner) {
        if (leading.size() >= suggestionLimit)
            break;
        leading.push_back(std::move(reference));
    }
    return leading;
}

} // namespace kavel
