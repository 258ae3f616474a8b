#pragma once

#include "domain/features/ReminderDecision.h"
#include "domain/features/ReminderSettings.h"

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The reminder settings and the reminder notice shown. A view over one store, made where it is
// needed (see WorklogStore.h).
class WorklogStoreReminders {
public:
    explicit WorklogStoreReminders(WorklogStorePrivate& data) : d(data) {}

    const ReminderSettings& reminderSettings() const;
    void setReminderSettings(ReminderSettings settings);

    const std::optional<ReminderDecision>& reminderNotice() const;
    void setReminderNotice(std::optional<ReminderDecision> notice);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreReminders storeReminders(WorklogStore& store);
const WorklogStoreReminders storeReminders(const WorklogStore& store);

} // namespace kavel
