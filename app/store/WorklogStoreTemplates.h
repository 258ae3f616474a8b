#pragma once

#include "domain/models/TimeBlock.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The quick templates. A view over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreTemplates {
public:
    explicit WorklogStoreTemplates(WorklogStorePrivate& data) : d(data) {}

    const std::vector<QuickTemplate>& quickTemplates() const;
    void setQuickTemplates(std::vector<QuickTemplate> templates);

    // Titles are trimmed (a blank one adds or changes nothing); durations become a multiple of 5
    // from 5 to 240. None records an undo step; each schedules a debounced save.
    void addTemplate(const QString& title, std::int64_t duration);
    void removeTemplate(const QUuid& id);
    // A blank title refuses the whole call, the duration included.
    void updateTemplate(const QUuid& id, const std::optional<QString>& title, std::optional<std::int64_t> duration);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreTemplates storeTemplates(WorklogStore& store);
const WorklogStoreTemplates storeTemplates(const WorklogStore& store);

} // namespace kavel
