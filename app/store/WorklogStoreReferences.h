#pragma once

#include "domain/references/ReferenceColorToken.h"
#include "domain/references/ReferenceKind.h"
#include "domain/references/ReferenceStyle.h"
#include "domain/references/WorklogReference.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavel {

class BlockReferencesCache;
class WorklogStore;
class WorklogStorePrivate;
struct ReferenceIndex;

// The references of the log: their styles and colours, their statistics roles, renaming them, and
// the index of every block's references. A view over one store, made where it is needed (see
// WorklogStore.h).
class WorklogStoreReferences {
public:
    explicit WorklogStoreReferences(WorklogStorePrivate& data) : d(data) {}

    const std::map<QString, ReferenceStyle>& referenceStyles() const;
    void setReferenceStyles(std::map<QString, ReferenceStyle> styles);

    const std::optional<QString>& referenceEditMessage() const;
    void setReferenceEditMessage(std::optional<QString> message);

    // The distinct references of `allDays()`, built on first use after the days last changed and
    // shared until they change again; holders keep the index they were given.
    std::shared_ptr<const ReferenceIndex> referenceIndex() const;
    // Beside it, the slot for the references of every block of `allDays()`, which the statistics
    // read on their own thread once after the days last changed; a new slot after every change.
    std::shared_ptr<BlockReferencesCache> blockReferences() const;

    // The log's references of that kind (calendar copies aside), by name as a file browser sorts.
    std::vector<WorklogReference> references(ReferenceKind kind) const;
    // A project's colour; none for a person or an uncoloured project.
    std::optional<ReferenceColorToken> referenceColor(const WorklogReference& reference) const;
    // Sets or (with none) removes the colour of a project the log uses; saves debounced.
    void setReferenceColor(std::optional<ReferenceColorToken> color, const WorklogReference& reference);
    // Adds the used project to or removes it from the project and meeting tags; an absent flag
    // leaves that role alone. A role set by hand survives undoing an AI apply that added it.
    void setStatisticsRole(const WorklogReference& reference, std::optional<bool> project, std::optional<bool> meeting);
    // Gives the reference the cleaned name in every entry, the undo history, its colour, the
    // statistics, the report choice and the search filter, after a safety backup; the result is
    // in `referenceEditMessage`. False, changing nothing, while busy, for a blank name, or for a
    // name another reference already has anywhere the rename would write: references are never
    // merged. Records no undo step; saves debounced.
    bool renameReference(const WorklogReference& reference, const QString& newName);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreReferences storeReferences(WorklogStore& store);
const WorklogStoreReferences storeReferences(const WorklogStore& store);

} // namespace kavel
