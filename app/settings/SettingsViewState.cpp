#include "settings/SettingsViewState.h"

#include "store/WorklogStoreTemplates.h"

#include <vector>

namespace kavel {

void SettingsViewState::commitTemplateTitle(WorklogStore& store, const QUuid& id)
{
    const auto found = templateTitles.find(id);
    if (found == templateTitles.end())
        return;
    // Forgotten first: the store's change may rebuild the row that asks for the title.
    const QString title = found->second;
    templateTitles.erase(found);
    storeTemplates(store).updateTemplate(id, title, std::nullopt);
}

void SettingsViewState::commitTemplateTitles(WorklogStore& store)
{
    std::vector<QUuid> ids;
    for (const auto& entry : templateTitles)
        ids.push_back(entry.first);
    for (const QUuid& id : ids)
        commitTemplateTitle(store, id);
}

} // namespace kavel
