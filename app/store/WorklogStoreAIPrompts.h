#pragma once

#include "ai/model/AIPromptTemplate.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The AI prompt templates, and the guards of the AI windows' unsaved changes. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreAIPrompts {
public:
    explicit WorklogStoreAIPrompts(WorklogStorePrivate& data) : d(data) {}

    // At most this many stored templates; beyond it only templates already stored can be replaced.
    static constexpr std::size_t maxStoredAIPrompts = 100;

    const std::vector<AIPromptTemplate>& aiPromptTemplates() const;
    void setAIPromptTemplates(std::vector<AIPromptTemplate> templates);

    const std::function<bool()>& resolveAIChanges() const;
    // Settles unsaved AI changes before leaving; answers whether the caller may go on.
    void setResolveAIChanges(std::function<bool()> resolve);

    // The untouched built-ins in their order, then the stored templates, most recently saved last.
    std::vector<AIPromptTemplate> availableAIPrompts() const;
    // Inserts or replaces by id and saves at once; an invalid template, or a new one past the
    // limit, is dropped silently.
    void saveAIPrompt(const AIPromptTemplate& prompt);
    // Drops the stored template with that id (a built-in is offered again) and saves at once.
    void resetAIPrompt(const QString& id);
    // Each open AI window keeps its own guard under its own key (registering again replaces it);
    // resolveAIChanges() asks every registered guard, so one window closing leaves the others'.
    void registerAIChangesGuard(const void* window, std::function<bool()> guard);
    void unregisterAIChangesGuard(const void* window);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreAIPrompts storeAIPrompts(WorklogStore& store);
const WorklogStoreAIPrompts storeAIPrompts(const WorklogStore& store);

} // namespace kavel
