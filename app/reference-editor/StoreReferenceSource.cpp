/*
 * Wraps a work log store in the callbacks of a ReferenceSource, each of which asks the store
 * afresh when it is called.
 */
#include "reference-editor/StoreReferenceSource.h"

#include "store/WorklogStore.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSearch.h"
#include "store/WorklogStoreSheets.h"

namespace kavel {

// Empty both when no style is stored under the reference's id and when the stored style has no
// colour.
std::optional<ReferenceColorToken> storeReferenceColor(const WorklogStore& store, const WorklogReference& reference)
{
    const auto& styles = storeReferences(store).referenceStyles();
    const auto found = styles.find(reference.id());
    return found == styles.end() ? std::nullopt : found->second.color;
}

void openReferenceInSearch(WorklogStore& store, const WorklogReference& reference)
{
    // Committing comes before the flush, so that the text still being edited is written too.
    if (storeEditors(store).commitActiveEditor())
        storeEditors(store).commitActiveEditor()();
    storeSaving(store).flushPersistence();
    storeSearch(store).setReferenceFilter(reference);
    storeSheets(store).setSearchPresented(true);
}

// The lambdas hold the store by reference, so it must outlive the source and its copies.
ReferenceSource storeReferenceSource(WorklogStore& store)
{
    ReferenceSource source;
    source.days = [&store]() -> const WorklogDays& { return store.allDays(); };
    source.index = [&store] { return storeReferences(store).referenceIndex(); };
    source.color = [&store](const WorklogReference& r) { return storeReferenceColor(store, r); };
    source.open = [&store](const WorklogReference& r) { openReferenceInSearch(store, r); };
    return source;
}

} // namespace kavel
