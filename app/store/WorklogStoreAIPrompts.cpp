// The AI prompt templates the user saved, and the guards through which open AI windows hold up
// actions that would leave their state. Template edits are settings: no undo step, no message,
// saved at once.
#include "store/WorklogStoreAIPrompts.h"

#include "store/WorklogStorePrivate.h"

#include <algorithm>

namespace kavel {

// A built-in disappears from the first part as soon as a stored template has its id, so an edited
// one is offered once, in its stored form and place. With built-ins A, B, C and stored B, X the
// result is A, C, then the stored B and X.
std::vector<AIPromptTemplate> WorklogStorePrivate::availableAIPrompts() const
{
    const auto stored = [this](const QString& id) {
        return std::any_of(m_aiPromptTemplates.begin(), m_aiPromptTemplates.end(),
                           [&id](const AIPromptTemplate& t) { return t.id == id; });
    };
    std::vector<AIPromptTemplate> available;
    for (AIPromptTemplate& builtin : AIPromptTemplate::defaults()) {
        if (!stored(builtin.id))
            available.push_back(std::move(builtin));
    }
    available.insert(available.end(), m_aiPromptTemplates.begin(), m_aiPromptTemplates.end());
    return available;
}

void WorklogStorePrivate::saveAIPrompt(const AIPromptTemplate& prompt)
{
    if (!prompt.isValid())
        return;
    std::vector<AIPromptTemplate> templates = m_aiPromptTemplates;
    const auto sameID = [&prompt](const AIPromptTemplate& t) { return t.id == prompt.id; };
    // Must be known before the erase below. With 100 templates stored, saving a known id still
    // passes and leaves 100, while a new id is refused.
    const bool replaces = std::any_of(templates.begin(), templates.end(), sameID);
    if (!replaces && templates.size() >= WorklogStoreAIPrompts::maxStoredAIPrompts)
        return;
    // Erasing and appending, instead of overwriting in place, is what keeps the most recently
    // saved last: saving B into A, B, C gives A, C, B.
    std::erase_if(templates, sameID);
    templates.push_back(prompt);
    setAIPromptTemplates(std::move(templates));
    schedulePersistence();
    flushPersistence();
}

// An id that is not stored removes nothing, yet the list is still assigned and a save still
// requested.
void WorklogStorePrivate::resetAIPrompt(const QString& id)
{
    std::vector<AIPromptTemplate> templates = m_aiPromptTemplates;
    std::erase_if(templates, [&id](const AIPromptTemplate& t) { return t.id == id; });
    setAIPromptTemplates(std::move(templates));
    schedulePersistence();
    flushPersistence();
}

// `window` is only compared as a key, never dereferenced. The guard stays callable until its
// window unregisters, so a window must do that before anything its guard uses is gone.
void WorklogStorePrivate::registerAIChangesGuard(const void* window, std::function<bool()> guard)
{
    // An empty guard counts as leaving: kept in the list, it would throw std::bad_function_call
    // when the resolver calls it.
    if (!guard) {
        unregisterAIChangesGuard(window);
        return;
    }
    // A window that registers again keeps its place in the order in which the guards are asked.
    const auto found = std::find_if(m_aiChangesGuards.begin(), m_aiChangesGuards.end(),
                                    [window](const AIChangesGuard& g) { return g.window == window; });
    if (found != m_aiChangesGuards.end())
        found->guard = std::move(guard);
    else
        m_aiChangesGuards.push_back({window, std::move(guard)});
    installAIChangesGuards();
}

void WorklogStorePrivate::unregisterAIChangesGuard(const void* window)
{
    const auto removed = std::erase_if(m_aiChangesGuards, [window](const AIChangesGuard& g) { return g.window == window; });
    // A window that registered nothing (or already left) must not clear what the others installed.
    if (removed > 0)
        installAIChangesGuards();
}

// One callback stands for all guards and replaces whatever was set before. It reads the list when
// it runs, not when it is installed. It captures `this`, so no copy of it may outlive the store's
// data.
void WorklogStorePrivate::installAIChangesGuards()
{
    if (m_aiChangesGuards.empty()) {
        setResolveAIChanges(nullptr);
        return;
    }
    setResolveAIChanges([this] {
        // A copy: a guard may close a window, which unregisters it while we iterate; a window
        // that has left by then is not asked.
        const std::vector<AIChangesGuard> guards = m_aiChangesGuards;
        // Asked in order of registration, and the first refusal ends the round: if the second of
        // three windows refuses, the third is not asked, but the first has already answered.
        for (const AIChangesGuard& g : guards) {
            const bool stillOpen = std::any_of(m_aiChangesGuards.begin(), m_aiChangesGuards.end(),
                                               [&g](const AIChangesGuard& o) { return o.window == g.window; });
            if (stillOpen && !g.guard())
                return false;
        }
        return true;
    });
}

// --- The facet

const std::vector<AIPromptTemplate>& WorklogStoreAIPrompts::aiPromptTemplates() const
{
    return d.aiPromptTemplates();
}

void WorklogStoreAIPrompts::setAIPromptTemplates(std::vector<AIPromptTemplate> templates)
{
    d.setAIPromptTemplates(std::move(templates));
}

const std::function<bool()>& WorklogStoreAIPrompts::resolveAIChanges() const
{
    return d.resolveAIChanges();
}

void WorklogStoreAIPrompts::setResolveAIChanges(std::function<bool()> resolve)
{
    d.setResolveAIChanges(std::move(resolve));
}

std::vector<AIPromptTemplate> WorklogStoreAIPrompts::availableAIPrompts() const
{
    return d.availableAIPrompts();
}

void WorklogStoreAIPrompts::saveAIPrompt(const AIPromptTemplate& prompt)
{
    d.saveAIPrompt(prompt);
}

void WorklogStoreAIPrompts::resetAIPrompt(const QString& id)
{
    d.resetAIPrompt(id);
}

void WorklogStoreAIPrompts::registerAIChangesGuard(const void* window, std::function<bool()> guard)
{
    d.registerAIChangesGuard(window, std::move(guard));
}

void WorklogStoreAIPrompts::unregisterAIChangesGuard(const void* window)
{
    d.unregisterAIChangesGuard(window);
}

WorklogStoreAIPrompts storeAIPrompts(WorklogStore& store)
{
    return WorklogStoreAIPrompts(storeData(store));
}

// The cast only satisfies the facet's constructor, which takes mutable data; the const on the
// returned facet is what withholds the writing methods.
const WorklogStoreAIPrompts storeAIPrompts(const WorklogStore& store)
{
    return WorklogStoreAIPrompts(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
