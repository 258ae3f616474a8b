/*
 * Gives a reference editor callbacks into the store instead of a snapshot, so each call sees
 * current data. They hold the store by reference, so it must outlive the source.
 */
#include "workflows/entry/EntryReferenceSource.h"

#include "store/WorklogStore.h"

namespace kavel {

ReferenceSource entryReferenceSource(const WorklogStore& store)
{
    ReferenceSource source;
    // The spelled-out reference return type avoids copying all the days.
    source.days = [&store]() -> const WorklogDays& { return store.days(); };
    source.index = [&store] { return store.referenceIndex(); };
    source.color = [&store](const WorklogReference& reference) -> std::optional<ReferenceColorToken> {
        const auto& styles = store.referenceStyles();
        const auto it = styles.find(reference.id());
        return it == styles.end() ? std::nullopt : it->second.color;
    };
    return source;
}

} // namespace kavel
