#include "reference-editor/StoreReferenceSource.h"

#include "store/WorklogStore.h"

namespace kavel {

std::optional<ReferenceColorToken> storeReferenceColor(const WorklogStore& store, const WorklogReference& reference)
{
    const auto& styles = store.referenceStyles();
    const auto found = styles.find(reference.id());
    return found == styles.end() ? std::nullopt : found->second.color;
}

void openReferenceInSearch(WorklogStore& store, const WorklogReference& reference)
{
    if (store.commitActiveEditor())
        store.commitActiveEditor()();
    store.flushPersistence();
    store.setReferenceFilter(reference);
    store.setSearchPresented(true);
}

ReferenceSource storeReferenceSource(WorklogStore& store)
{
    ReferenceSource source;
    source.days = [&store]() -> const WorklogDays& { return store.days(); };
    source.index = [&store] { return store.referenceIndex(); };
    source.color = [&store](const WorklogReference& r) { return storeReferenceColor(store, r); };
    source.open = [&store](const WorklogReference& r) { openReferenceInSearch(store, r); };
    return source;
}

} // namespace kavel
